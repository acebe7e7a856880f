/*
 * Reads and writes files under one root folder, turning each relative name into a full path
 * through Path, which gives an empty path for a name that leaves the root. Writes go through
 * WriteFileAtomic, which prepares a temporary file beside the target and renames it into place.
 * Failures come back as false or nothing, and those worth reporting go to the log if there is one.
 */
#include "engine/platform/data_folder.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <system_error>

#include "engine/platform/log.h"
#include "engine/platform/persist.h"

namespace engine {

namespace fs = std::filesystem;

namespace {

void LogError(Log* log, const std::string& line) {
  if (log) log->Error(line);
}

// Must be read right after the failing call, as later calls may change errno.
std::string ErrnoText() { return std::strerror(errno); }

bool WriteAll(int fd, std::string_view bytes) {
  const char* p = bytes.data();
  std::size_t left = bytes.size();
  while (left > 0) {
    // write may take only part of the bytes: of 100 it may accept 60, and the next round sends the
    // other 40. A signal before any byte was written is simply retried.
    const ssize_t n = ::write(fd, p, left);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    p += n;
    left -= static_cast<std::size_t>(n);
  }
  return true;
}

// The rename is only durable once the folder entry itself is on disk.
void SyncFolder(const fs::path& folder) {
  const int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  // Not reported: by now the new file is already in place under its name.
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

}  // namespace

fs::path DataFolder::DefaultRoot() {
  // A relative XDG_DATA_HOME is ignored, as the XDG rules ask.
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg && fs::path(xdg).is_absolute())
    return fs::path(xdg) / "spinsight";
  if (const char* home = std::getenv("HOME"); home && *home)
    return fs::path(home) / ".local" / "share" / "spinsight";
  return fs::temp_directory_path() / "spinsight";
}

DataFolder::DataFolder(fs::path root, Log* log)
    : root_(root.empty() ? DefaultRoot() : std::move(root)), log_(log) {
  std::error_code ec;
  root_ = fs::absolute(root_, ec).lexically_normal();
  if (ec) root_ = root_.lexically_normal();
  fs::create_directories(root_, ec);
  // Decides by the result, so a folder that already existed counts as usable too.
  isUsable_ = fs::is_directory(root_, ec);
  if (!isUsable_) LogError(log_, "data folder: cannot create " + root_.string());
}

// root_ stays empty, which makes Path return an empty path for every name, so reads find nothing
// and writes fail. The constructor is private, hence new instead of make_unique.
std::unique_ptr<DataFolder> DataFolder::None() { return std::unique_ptr<DataFolder>(new DataFolder(NoRoot{})); }

fs::path DataFolder::Path(std::string_view relative) const {
  if (root_.empty()) return {};
  // Works on the text alone, so the file need not exist. "a/../b" becomes "b" and is accepted;
  // "a/../../x" becomes "../x" and is refused below.
  const fs::path rel = fs::path(relative).lexically_normal();
  if (rel.is_absolute() || rel.has_root_name() || rel.has_root_directory()) return {};
  for (const auto& part : rel)
    if (part == "..") return {};
  if (rel.empty() || rel == ".") return root_;
  return root_ / rel;
}

bool DataFolder::WriteFile(std::string_view relative, std::string_view bytes) const {
  const fs::path file = Path(relative);
  if (file.empty() || file == root_) {
    LogError(log_, "data folder: refusing to write outside the folder: " + std::string(relative));
    return false;
  }
  std::error_code ec;
  // An error here is not checked, since opening the temporary file then fails and is logged.
  fs::create_directories(file.parent_path(), ec);
  return WriteFileAtomic(file, bytes, log_);
}

std::optional<std::string> DataFolder::ReadFile(std::string_view relative) const {
  const fs::path file = Path(relative);
  if (file.empty()) return std::nullopt;
  return ReadWholeFile(file, log_);
}

bool DataFolder::Exists(std::string_view relative) const {
  const fs::path file = Path(relative);
  std::error_code ec;
  return !file.empty() && fs::exists(file, ec);
}

bool DataFolder::Remove(std::string_view relative) const {
  const fs::path file = Path(relative);
  if (file.empty() || file == root_) return false;
  std::error_code ec;
  return fs::remove(file, ec);
}

bool WriteFileAtomic(const fs::path& file, std::string_view bytes, Log* log) {
  static std::atomic<unsigned> counter{0};
  const fs::path folder = file.parent_path();
  // Process id and counter keep simultaneous writers apart. The file sits in the target's folder
  // because rename cannot cross file systems.
  const std::string tempName = "." + file.filename().string() + ".tmp-" +
                               std::to_string(::getpid()) + "-" + std::to_string(counter++);
  const fs::path temp = folder / tempName;

  const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
  if (fd < 0) {
    LogError(log, "write " + file.string() + ": " + ErrnoText());
    return false;
  }
  bool ok = WriteAll(fd, bytes);
  // The bytes must reach the disk before the rename, or a crash could leave the new name on an
  // incomplete file.
  ok = ok && ::fsync(fd) == 0;
  std::string failure = ok ? std::string() : ErrnoText();
  // close can report a late write error; it counts only if nothing failed earlier, so the first
  // cause is the one logged.
  if (::close(fd) != 0 && ok) {
    ok = false;
    failure = ErrnoText();
  }
  if (ok && ::rename(temp.c_str(), file.c_str()) != 0) {
    ok = false;
    failure = ErrnoText();
  }
  if (!ok) {
    ::unlink(temp.c_str());
    LogError(log, "write " + file.string() + ": " + failure);
    return false;
  }
  SyncFolder(folder);
  PersistChanged();
  return true;
}

std::optional<std::string> ReadWholeFile(const fs::path& file, Log* log) {
  std::error_code ec;
  // A folder or other special file gives nothing, without a log line, just like a missing file.
  if (!fs::is_regular_file(file, ec)) return std::nullopt;
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    LogError(log, "read " + file.string() + ": cannot open");
    return std::nullopt;
  }
  std::ostringstream out;
  // An empty file puts out into a failed state, which is not checked: the result is an empty
  // string, not nothing.
  out << in.rdbuf();
  if (in.bad()) {
    LogError(log, "read " + file.string() + ": read error");
    return std::nullopt;
  }
  return std::move(out).str();
}

}  // namespace engine
