/*
 * Checks where the data folder is placed, which paths it accepts, and how files in it are written,
 * read and removed. Tests that touch the disk work in a TestFolder, and those that depend on the
 * environment change it through ScopedEnv, which undoes the change at the end of its scope. The
 * write tests also count directory entries, because a leftover temporary would not show in the
 * contents read back.
 */
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>

#include "engine/platform/data_folder.h"
#include "test_folder.h"

namespace {

namespace fs = std::filesystem;

// Sets an environment variable for one test and puts the old value back.
class ScopedEnv {
 public:
  // A null value unsets the variable. The old value is copied before the change, because setenv
  // and unsetenv may invalidate the pointer that getenv returned.
  ScopedEnv(const char* name, const char* value) : name_(name) {
    if (const char* old = getenv(name)) old_ = old;
    if (value)
      setenv(name, value, 1);
    else
      unsetenv(name);
  }
  ~ScopedEnv() {
    if (old_)
      setenv(name_, old_->c_str(), 1);
    else
      unsetenv(name_);
  }

 private:
  // Only the pointer is kept, so the name must outlive this object; the tests pass string
  // literals.
  const char* name_;
  // Empty means the variable was not set at all, and the destructor then unsets it again instead
  // of leaving an empty string.
  std::optional<std::string> old_;
};

TEST(DataFolderLocation, FollowsXdgDataHomeThenHome) {
  {
    // The inner block ends this override before the next one on the same variable begins.
    ScopedEnv xdg("XDG_DATA_HOME", "/srv/xdg");
    EXPECT_EQ(engine::DataFolder::DefaultRoot(), fs::path("/srv/xdg/spinsight"));
  }
  ScopedEnv xdg("XDG_DATA_HOME", nullptr);
  ScopedEnv home("HOME", "/home/player");
  EXPECT_EQ(engine::DataFolder::DefaultRoot(), fs::path("/home/player/.local/share/spinsight"));
}

TEST(DataFolderLocation, DefaultFolderIsCreatedWhenMissing) {
  TestFolder folder;
  ScopedEnv xdg("XDG_DATA_HOME", (folder / "share").c_str());
  engine::DataFolder data;
  EXPECT_TRUE(data.IsUsable());
  EXPECT_EQ(data.Root(), folder / "share" / "spinsight");
  EXPECT_TRUE(fs::is_directory(data.Root()));
}

TEST(DataFolderLocation, AGivenFolderWins) {
  TestFolder folder;
  engine::DataFolder data(folder / "custom" / "deep");
  EXPECT_TRUE(fs::is_directory(folder / "custom" / "deep"));
  EXPECT_EQ(data.Path("cross/video_3.mp4"), folder / "custom" / "deep" / "cross" / "video_3.mp4");
}

TEST(DataFolderPaths, NothingLeavesTheFolder) {
  TestFolder folder;
  engine::DataFolder data(folder.Path());
  // One path climbs out at once, one goes down one level and up two, and one is absolute.
  for (const char* bad : {"../escape", "a/../../escape", "/etc/passwd"})
    EXPECT_TRUE(data.Path(bad).empty()) << bad;
  // A ".." that stays inside the folder is allowed and is resolved away.
  EXPECT_EQ(data.Path("a/../b"), folder / "b");
  EXPECT_FALSE(data.WriteFile("../escape", "x"));
  EXPECT_FALSE(fs::exists(folder.Path().parent_path() / "escape"));
}

TEST(DataFolderFiles, AtomicWriteReplacesTheWholeFileAndLeavesNoTemporary) {
  TestFolder folder;
  CapturedLog captured;
  engine::DataFolder data(folder.Path(), &captured.log);

  const std::string big(1 << 20, 'b');
  ASSERT_TRUE(data.WriteFile("videos/promo.bin", big));
  // Going from 1 MiB to five bytes matters: overwriting in place without truncating would leave a
  // tail of the old content.
  ASSERT_TRUE(data.WriteFile("videos/promo.bin", "short"));
  EXPECT_EQ(data.ReadFile("videos/promo.bin"), "short");
  EXPECT_TRUE(data.WriteFile("empty", ""));
  // An empty file reads as an empty string, while a missing one gives no value, as checked further
  // down.
  EXPECT_EQ(data.ReadFile("empty"), "");

  int entries = 0;
  for (const auto& e : fs::directory_iterator(folder / "videos")) {
    ++entries;
    EXPECT_EQ(e.path().filename(), "promo.bin");
  }
  EXPECT_EQ(entries, 1);
  EXPECT_TRUE(captured.errors.empty());

  EXPECT_TRUE(data.Remove("videos/promo.bin"));
  EXPECT_FALSE(data.Exists("videos/promo.bin"));
  EXPECT_FALSE(data.ReadFile("videos/promo.bin").has_value());
  EXPECT_TRUE(captured.errors.empty()) << "a missing file is not an error";
}

TEST(DataFolderFiles, AFailedWriteIsLoggedAndLeavesNoTemporary) {
  TestFolder folder;
  CapturedLog captured;
  // A file cannot be renamed over a folder that holds something.
  fs::create_directories(folder / "target" / "inside");
  EXPECT_FALSE(engine::WriteFileAtomic(folder / "target", "new", &captured.log));
  EXPECT_EQ(captured.errors.size(), 1u);
  EXPECT_TRUE(fs::is_directory(folder / "target" / "inside"));
  int entries = 0;
  for ([[maybe_unused]] const auto& e : fs::directory_iterator(folder.Path())) ++entries;
  // Only "target" itself may be left.
  EXPECT_EQ(entries, 1);

  // WriteFileAtomic does not create missing parent folders, unlike DataFolder::WriteFile, which
  // made "videos" in the test above.
  EXPECT_FALSE(engine::WriteFileAtomic(folder / "no" / "such" / "folder", "x", &captured.log));
  EXPECT_EQ(captured.errors.size(), 2u);
}

}  // namespace
