/*
 * Gives tests a temporary folder that goes away with its object, and a log whose lines they can
 * inspect.
 */
#pragma once
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/platform/log.h"

// A fresh folder per test, removed afterwards.
class TestFolder {
 public:
  TestFolder() {
    std::string pattern =
        (std::filesystem::temp_directory_path() / "spinsight-test-XXXXXX").string();
    // mkdtemp fills in the X characters in place; if it fails, path_ stays empty and the
    // destructor removes nothing.
    if (mkdtemp(pattern.data())) path_ = pattern;
  }
  TestFolder(const TestFolder&) = delete;
  TestFolder& operator=(const TestFolder&) = delete;
  ~TestFolder() {
    // With an error code, a failed removal does not throw from the destructor.
    std::error_code ec;
    if (!path_.empty()) std::filesystem::remove_all(path_, ec);
  }
  [[nodiscard]] const std::filesystem::path& Path() const { return path_; }
  [[nodiscard]] std::filesystem::path operator/(const std::string& name) const {
    return path_ / name;
  }

 private:
  std::filesystem::path path_;
};

// A log that keeps its lines instead of printing them.
struct CapturedLog {
  engine::Log log{false};
  std::vector<std::string> errors;
  std::vector<std::string> infos;
  CapturedLog() {
    // The sink holds this object's address, so a CapturedLog must not be moved.
    log.AddSink([this](engine::Log::Level level, std::string_view line) {
      (level == engine::Log::Level::Error ? errors : infos).emplace_back(line);
    });
  }
};
