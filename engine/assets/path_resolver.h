#pragma once
// Finds the file on disk for a path as written in the data ("Scenes/main" for
// scenes/main.json). Authored names rarely have the disk's casing, so each folder's names are
// read once and kept; every part of a path is then matched in memory.
#include <atomic>
#include <cstddef>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace engine {

class PathResolver {
 public:
  explicit PathResolver(std::string root);
  PathResolver(const PathResolver&) = delete;
  PathResolver& operator=(const PathResolver&) = delete;

  // The regular file for `path` under the root, trying `extensions` in order after the bare
  // name; each folder and each name is taken exactly first, then ignoring case. Empty when
  // none, and for paths that climb out of the root. Safe from any thread.
  [[nodiscard]] std::string Resolve(std::string_view path,
                                    const std::vector<std::string>& extensions) const;

  // How many times a folder has been read so far.
  [[nodiscard]] std::size_t FolderReads() const noexcept { return folderReads_.load(); }

 private:
  struct Listing;
  struct Kept {
    std::shared_ptr<const Listing> listing;
    bool isFresh;  // read by this resolve, so no reason to read it again
  };
  [[nodiscard]] Kept Get(const std::filesystem::path& dir) const;
  [[nodiscard]] std::shared_ptr<const Listing> Read(const std::filesystem::path& dir) const;
  // The first non-empty answer of `find` on dir's listing; a kept listing that gives none is
  // read again once, since files may have come or gone since.
  template <class Find>
  [[nodiscard]] std::filesystem::path Search(const std::filesystem::path& dir, Find find) const;

  std::filesystem::path root_;
  mutable std::mutex mutex_;
  mutable std::unordered_map<std::string, std::shared_ptr<const Listing>> listings_;
  mutable std::atomic<std::size_t> folderReads_{0};
};

}  // namespace engine
