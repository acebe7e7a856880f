#pragma once
// A copy of the game whose levels are test fixtures: the program finds its data folder next
// to itself, so a copied binary with a data/ of links to the real data (levels and the
// fixtures' art swapped in) plays the fixture levels.
#include <filesystem>
#include <string>

#include "run_game.h"

namespace e2e {

inline std::filesystem::path GameWithFixtureLevels(const std::string& name) {
  namespace fs = std::filesystem;
  const fs::path root = fs::path(::testing::TempDir()) / ("game_" + name);
  fs::remove_all(root);
  const fs::path data = root / "data";
  fs::create_directories(data / "sprites");
  const fs::path realData = SPINSIGHT_DATA_DIR;
  const fs::path fixtures = SPINSIGHT_FIXTURES;
  for (const auto& entry : fs::directory_iterator(realData)) {
    const auto leaf = entry.path().filename();
    if (leaf == "levels" || leaf == "sprites") continue;
    fs::create_directory_symlink(entry.path(), data / leaf);
  }
  for (const auto& entry : fs::directory_iterator(realData / "sprites"))
    fs::create_directory_symlink(entry.path(), data / "sprites" / entry.path().filename());
  fs::create_directory_symlink(fixtures / "sprites" / "puzzle", data / "sprites" / "puzzle");
  fs::create_directory_symlink(fixtures / "levels", data / "levels");
  fs::create_directory_symlink(fixtures / "audio", data / "audio");
  fs::copy_file(SPINSIGHT_BINARY, root / "spinsight");
  fs::permissions(root / "spinsight", fs::perms::owner_all, fs::perm_options::add);
  return root / "spinsight";
}

}  // namespace e2e
