#pragma once
// The one-second 160 x 90 test pattern (ten frames a second) and damaged copies of it.
#include <filesystem>
#include <fstream>
#include <string>

#include "unit/platform/test_folder.h"

namespace video_test {

inline std::string FixturePath() {
  return std::string(SPINSIGHT_FIXTURES) + "/video/test_pattern.mp4";
}

inline std::string ReadFixture() {
  std::ifstream in(FixturePath(), std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// A fresh folder per test for damaged copies.
class ScratchFolder : public TestFolder {
 public:
  // Writes `bytes` to a file of the folder and returns its path.
  std::string Write(const std::string& name, const std::string& bytes) const {
    const auto file = *this / name;
    std::ofstream(file, std::ios::binary) << bytes;
    return file.string();
  }
};

// The fixture cut just after its header: it opens without an error and holds no frame.
inline std::string HeaderOnly() {
  const std::string bytes = ReadFixture();
  const auto media = bytes.find("mdat");
  return bytes.substr(0, media == std::string::npos ? 0 : media + 4);
}

}  // namespace video_test
