// The resource loader: resource paths, parse and asset caches, asset types registered by
// their own module.
#include <gtest/gtest.h>

#include "assets_test_support.h"

namespace assets_test {
namespace {

// Loads one file by three spellings. Comparing the returned pointers, not just the contents, shows
// that each spelling reaches the same cached parse.
TEST(ResourcePaths, FolderMatchedIgnoringCaseAndJsonAppendedOrAFilePath) {
  LoaderFixture f;
  auto byResource = f.loader.LoadTemplate("Levels/Level_7");
  ASSERT_NE(byResource, nullptr);
  EXPECT_EQ(byResource->File(), "levels/Level_7.json");
  EXPECT_EQ(f.loader.LoadTemplate("levels/Level_7.json"), byResource);  // same parse
  // Here the case of the file name differs too, and the extension is again left out.
  EXPECT_EQ(f.loader.LoadTemplate("LEVELS/level_7"), byResource);
  EXPECT_EQ(byResource->RootName(), "Level_7");
  EXPECT_TRUE(f.listErrors.empty());
}

TEST(ResourcePaths, FilesStayUnderTheDataRoot) {
  LoaderFixture f;
  // An empty string is the answer for "no file". A path that climbs with ".." gets it even though
  // it ends in a level that loads by its plain path.
  EXPECT_EQ(f.loader.ResolveFile("../templates/levels/Level_7.json"), "");
  EXPECT_EQ(f.loader.ResolveFile(""), "");
  // The second argument lists the extensions to try, so the path can leave out ".txt".
  EXPECT_NE(f.loader.ResolveFile("Notes/Hello", {".txt"}), "");
}

TEST(ResourceCache, InstantiatingAgainDoesNotParseAgain) {
  LoaderFixture f;
  engine::Node* a = f.loader.Instantiate("Levels/Level_7", &f.holder);
  // Taken between the two instantiations and held. Had the second one parsed again and replaced
  // the cache entry, the later comparison would see a different pointer.
  auto tpl = f.loader.LoadTemplate("Levels/Level_7");
  engine::Node* b = f.loader.Instantiate("Levels/Level_7", &f.holder);
  ASSERT_NE(a, nullptr);
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(f.loader.LoadTemplate("Levels/Level_7"), tpl);
  EXPECT_EQ(Get<Probe>(a, "Spin1")->count, 7);
  EXPECT_EQ(a->Find("Spin1")->LocalPosition(), (engine::Vec3{1, 2, 0}));
  // Both instances share the one loaded note.
  EXPECT_EQ(Get<Probe>(a, "Spin1")->note, Get<Probe>(b, "Spin1")->note);
  EXPECT_EQ(Get<Probe>(a, "Spin1")->note->text, "hello");
}

TEST(ResourceCache, AssetsAreCachedByPathAndDroppedWhenUnused) {
  LoaderFixture f;
  auto note = f.loader.Load<Note>("notes/other");
  ASSERT_NE(note, nullptr);
  EXPECT_EQ(note->text, "other");
  EXPECT_EQ(f.loader.Load<Note>("notes/other"), note);
  EXPECT_EQ(f.loader.Load<Note>("notes/other.txt")->text, "other");
  const std::size_t cached = f.loader.CachedAssetCount();
  // Watches the note without keeping it alive. The strong reference has to be dropped before
  // UnloadUnused, because an asset still held stays in the cache.
  std::weak_ptr<Note> weak = note;
  note.reset();
  EXPECT_GE(f.loader.UnloadUnused(), 2u);
  EXPECT_LT(f.loader.CachedAssetCount(), cached);
  EXPECT_TRUE(weak.expired());
  EXPECT_TRUE(f.listErrors.empty());
}

TEST(ResourceCache, AHeldAssetSurvivesUnloadUnused) {
  LoaderFixture f;
  auto note = f.loader.Load<Note>("notes/hello");
  f.loader.UnloadUnused();
  // LoadNote makes a new object on each call, and the first note is still alive here, so equal
  // pointers can only mean the cache kept it.
  EXPECT_EQ(f.loader.Load<Note>("notes/hello"), note);
}

TEST(ResourceCache, MissingAssetsAndUnknownTypesGiveNullAndOneErrorEach) {
  // A type local to this test, so no loader can be registered for it. It is asked for with a path
  // that does load as a Note, which leaves the type as the only reason to fail.
  struct Unregistered {};
  LoaderFixture f;
  EXPECT_EQ(f.loader.Load<Note>("notes/nothing"), nullptr);
  // The size is asserted, not just expected, because the next line indexes the list. The count
  // then goes from one to two: one line per failed load.
  ASSERT_EQ(f.listErrors.size(), 1u);
  EXPECT_NE(f.listErrors[0].find("missing asset \"notes/nothing\""), std::string::npos);
  EXPECT_EQ(f.loader.Load<Unregistered>("notes/hello"), nullptr);
  ASSERT_EQ(f.listErrors.size(), 2u);
  EXPECT_NE(f.listErrors[1].find("no loader"), std::string::npos);
}

TEST(ResourceCache, ALoaderRegisteredOnOneLoaderReplacesTheSharedOne) {
  LoaderFixture f;
  int calls = 0;
  // The stub ignores the file and returns fixed text, so "stub" against "hello" tells which loader
  // ran.
  f.loader.RegisterLoader<Note>(
      [&](const engine::AssetRequest&) {
        ++calls;
        return std::make_shared<Note>(Note{"stub"});
      },
      {".txt"});
  EXPECT_EQ(f.loader.Load<Note>("notes/hello")->text, "stub");
  EXPECT_EQ(calls, 1);
  // A second fixture has a loader of its own. It still reads the real text, so the replacement
  // stayed with the first one and the shared kinds were not touched.
  LoaderFixture other;
  EXPECT_EQ(other.loader.Load<Note>("notes/hello")->text, "hello");
}

TEST(ResourceCache, ALoaderThatFailsSaysWhy) {
  LoaderFixture f;
  f.loader.RegisterLoader<Note>(
      [](const engine::AssetRequest& r) -> std::shared_ptr<Note> {
        r.error = "bad header";
        return nullptr;
      },
      {".txt"});
  EXPECT_EQ(f.loader.Load<Note>("notes/hello"), nullptr);
  ASSERT_EQ(f.listErrors.size(), 1u);
  EXPECT_NE(f.listErrors[0].find("bad header"), std::string::npos);
}

}  // namespace
}  // namespace assets_test
