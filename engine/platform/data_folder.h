#pragma once
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

class Log;

// The per-user folder where the game keeps what it writes: preferences, the log, cached
// downloads. Paths handed in are relative to it and may not climb out of it.
class DataFolder {
 public:
  // $XDG_DATA_HOME/spinsight, else $HOME/.local/share/spinsight.
  [[nodiscard]] static std::filesystem::path DefaultRoot();

  // An empty root means DefaultRoot() (the app passes --data-dir DIR here). The folder is
  // created when missing; a failure is logged and later writes fail.
  explicit DataFolder(std::filesystem::path root = {}, Log* log = nullptr);
  // No folder at all: nothing is read or written (a world without a data folder).
  [[nodiscard]] static std::unique_ptr<DataFolder> None();

  [[nodiscard]] const std::filesystem::path& Root() const noexcept { return root_; }
  [[nodiscard]] bool IsUsable() const noexcept { return isUsable_; }
  // Root()/relative; empty when relative is absolute or leaves the folder ("../x").
  [[nodiscard]] std::filesystem::path Path(std::string_view relative) const;

  // Replaces the file in one step: readers see the old bytes or the new ones, never a mix.
  bool WriteFile(std::string_view relative, std::string_view bytes) const;
  [[nodiscard]] std::optional<std::string> ReadFile(std::string_view relative) const;
  [[nodiscard]] bool Exists(std::string_view relative) const;
  bool Remove(std::string_view relative) const;

 private:
  struct NoRoot {};
  explicit DataFolder(NoRoot) {}
  std::filesystem::path root_;
  Log* log_ = nullptr;
  bool isUsable_ = false;
};

// Writes to a temporary file in the same folder, syncs it, renames it over `file` and syncs
// the folder, so a crash leaves either the old file or the new one. Errors go to `log`.
bool WriteFileAtomic(const std::filesystem::path& file, std::string_view bytes,
                     Log* log = nullptr);
// The whole file, or nothing when it cannot be read (a missing file is not logged).
[[nodiscard]] std::optional<std::string> ReadWholeFile(const std::filesystem::path& file,
                                                       Log* log = nullptr);

}  // namespace engine
