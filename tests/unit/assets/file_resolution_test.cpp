// Paths as written in the data found on disk: folders and names matched exactly, then ignoring
// case, from folder listings that are read once and read again when they may be out of date.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "engine/assets/resource_loader.h"

namespace {

namespace fs = std::filesystem;

// A fresh data root of this test's own, removed afterwards.
class FileResolution : public ::testing::Test {
 protected:
  FileResolution()
      : root_(fs::path(::testing::TempDir()) /
              ("file_resolution_" +
               std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()))) {
    fs::remove_all(root_);
    fs::create_directories(root_);
    loader_ = std::make_unique<engine::ResourceLoader>(root_.string(), nullptr);
  }
  ~FileResolution() override { fs::remove_all(root_); }

  void Write(const std::string& relative) const {
    const fs::path file = root_ / relative;
    fs::create_directories(file.parent_path());
    std::ofstream(file) << relative;
  }
  void MakeFolder(const std::string& relative) const { fs::create_directories(root_ / relative); }
  void Remove(const std::string& relative) const { fs::remove(root_ / relative); }
  [[nodiscard]] std::string OnDisk(const std::string& relative) const {
    return (root_ / relative).string();
  }
  [[nodiscard]] const engine::ResourceLoader& Loader() const { return *loader_; }

 private:
  fs::path root_;
  std::unique_ptr<engine::ResourceLoader> loader_;
};

TEST_F(FileResolution, PathsFindTheirFileByTheseRules) {
  for (const char* file :
       {"scenes/main.json", "sprites/star.png", "sprites/star.jpg", "sprites/Glow.PNG",
        "sprites/ring.png", "sprites/Ring.png", "notes/README", "notes/readme.txt",
        "levels/one.json", "Levels", "sprites/halo.png/inner.png", "sprites/Halo.png"})
    Write(file);
  struct Case {
    const char* path;
    std::vector<std::string> extensions;
    const char* expected;  // under the root; empty for none
  };
  const std::vector<Case> cases = {
      {"Scenes/Main", {".json"}, "scenes/main.json"},
      {"scenes/main.json", {".json"}, "scenes/main.json"},
      {"./scenes//main.json", {}, "scenes/main.json"},
      {"scenes\\main", {".json"}, "scenes/main.json"},
      {"/scenes/main.json", {}, "scenes/main.json"},
      // Extensions in the order given, after the bare name.
      {"sprites/star", {".png", ".jpg"}, "sprites/star.png"},
      {"sprites/star", {".jpg", ".png"}, "sprites/star.jpg"},
      {"Sprites/glow", {".jpg", ".png"}, "sprites/Glow.PNG"},
      // Each name exactly before any name ignoring case...
      {"sprites/ring.png", {}, "sprites/ring.png"},
      {"sprites/Ring.png", {}, "sprites/Ring.png"},
      // ...but the bare name, even ignoring case, before a name with an extension.
      {"notes/readme", {".txt"}, "notes/README"},
      // Folders and files that differ only in case: each part finds what it needs.
      {"Levels/one", {".json"}, "levels/one.json"},
      {"LEVELS/ONE.JSON", {}, "levels/one.json"},
      {"levels", {}, "Levels"},
      {"sprites/halo.png", {}, "sprites/Halo.png"},
      {"sprites/HALO.PNG/inner.png", {}, "sprites/halo.png/inner.png"},
      // Nothing else.
      {"sprites", {}, ""},
      {"scenes/main", {}, ""},
      {"scenes/missing", {".json"}, ""},
      {"missing/main.json", {}, ""},
      {"scenes/main.json/more", {}, ""},
      {"scenes/../scenes/main.json", {}, ""},
      {"../main.json", {}, ""},
      {"", {".json"}, ""},
      {"/./", {}, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    EXPECT_EQ(Loader().ResolveFile(c.path, c.extensions),
              *c.expected ? OnDisk(c.expected) : std::string{});
  }
}

TEST_F(FileResolution, FilesAndFoldersAddedAfterAFolderWasReadAreFound) {
  Write("sprites/star.png");
  ASSERT_EQ(Loader().ResolveFile("Sprites/Star", {".png"}), OnDisk("sprites/star.png"));
  Write("sprites/Moon.png");
  Write("music/theme.ogg");
  EXPECT_EQ(Loader().ResolveFile("sprites/moon", {".png"}), OnDisk("sprites/Moon.png"));
  EXPECT_EQ(Loader().ResolveFile("Music/Theme.ogg"), OnDisk("music/theme.ogg"));
}

TEST_F(FileResolution, FilesGoneAfterAFolderWasReadAreNotFound) {
  Write("sprites/star.png");
  Write("sprites/star.jpg");
  Write("sprites/moon.png");
  const std::vector<std::string> extensions{".png", ".jpg"};
  ASSERT_EQ(Loader().ResolveFile("sprites/star", extensions), OnDisk("sprites/star.png"));
  ASSERT_EQ(Loader().ResolveFile("sprites/Moon", extensions), OnDisk("sprites/moon.png"));
  Remove("sprites/star.png");
  Remove("sprites/moon.png");
  EXPECT_EQ(Loader().ResolveFile("sprites/star", extensions), OnDisk("sprites/star.jpg"));
  EXPECT_EQ(Loader().ResolveFile("sprites/Moon", extensions), "");
  // Renamed to other casing: found under its new name.
  fs::rename(OnDisk("sprites/star.jpg"), OnDisk("sprites/STAR.jpg"));
  EXPECT_EQ(Loader().ResolveFile("sprites/star", extensions), OnDisk("sprites/STAR.jpg"));
}

TEST_F(FileResolution, EachFolderIsReadOnceForManyAssets) {
  constexpr int kAssets = 24;
  for (int i = 0; i < kAssets; ++i) Write("sprites/game/cell_" + std::to_string(i) + ".png");
  for (int pass = 0; pass < 2; ++pass)
    for (int i = 0; i < kAssets; ++i)
      ASSERT_NE(Loader().ResolveFile("Sprites/Game/Cell_" + std::to_string(i), {".png"}), "");
  EXPECT_EQ(Loader().FolderReads(), 3u);  // the root, sprites, sprites/game
  // A name not in the kept listing has the folder read again, once.
  EXPECT_EQ(Loader().ResolveFile("sprites/game/none", {".png", ".jpg"}), "");
  EXPECT_EQ(Loader().FolderReads(), 4u);
}

TEST_F(FileResolution, ThreadsResolveSideBySide) {
  // Many folders, so that threads keep adding listings while others look theirs up.
  constexpr int kFolders = 64;
  const auto name = [](int i) { return "f" + std::to_string(i) + "/s.png"; };
  for (int i = 0; i < kFolders; ++i) Write(name(i));
  std::vector<std::vector<std::string>> found(4);
  std::vector<std::thread> threads;
  for (auto& out : found)
    threads.emplace_back([&] {
      for (int i = 0; i < kFolders; ++i)
        out.push_back(Loader().ResolveFile("F" + std::to_string(i) + "/S", {".png"}));
    });
  for (std::thread& t : threads) t.join();
  for (const auto& out : found)
    for (int i = 0; i < kFolders; ++i) EXPECT_EQ(out[i], OnDisk(name(i)));
}

}  // namespace
