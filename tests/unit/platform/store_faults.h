#pragma once
// What the store fault tests share: a session run in a child process that meets the fault
// the way a player's machine does. A full disk is a file size limit of zero (every write
// that would grow a file fails, as SQLite sees on a full disk); read-only files and folders
// are plain file modes, with the session run as "nobody" when the tests run as root (root
// writes whatever the modes say).
#include <grp.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace store_faults {

namespace fs = std::filesystem;

constexpr uid_t kNobody = 65534;

inline bool RunsAsRoot() { return geteuid() == 0; }

// Lets the session's user write `path` (it is the owner's already when not root).
inline void GiveToSessionUser(const fs::path& path) {
  if (RunsAsRoot() && chown(path.c_str(), kNobody, kNobody) != 0) ADD_FAILURE() << path;
}

inline void SetMode(const fs::path& path, mode_t mode) {
  if (chmod(path.c_str(), mode) != 0) ADD_FAILURE() << "chmod " << path;
}

// From now on every write that would grow a file fails, in this process only.
inline void FillDisk() {
  signal(SIGXFSZ, SIG_IGN);
  rlimit limit{};
  getrlimit(RLIMIT_FSIZE, &limit);
  limit.rlim_cur = 0;
  setrlimit(RLIMIT_FSIZE, &limit);
}

inline void FreeDisk() {
  rlimit limit{};
  getrlimit(RLIMIT_FSIZE, &limit);
  limit.rlim_cur = limit.rlim_max;
  setrlimit(RLIMIT_FSIZE, &limit);
}

// Runs `session` in a child process (as the session user when `asOtherUser`) and returns the
// JSON it reported; null when the child failed.
inline nlohmann::json RunSession(bool asOtherUser, const std::function<nlohmann::json()>& session) {
  int fds[2];
  if (pipe(fds) != 0) return nullptr;
  const pid_t child = fork();
  if (child < 0) return nullptr;
  if (child == 0) {
    close(fds[0]);
    if (asOtherUser && RunsAsRoot() &&
        (setgroups(0, nullptr) != 0 || setgid(kNobody) != 0 || setuid(kNobody) != 0))
      _exit(4);
    const std::string text = session().dump();
    for (std::size_t done = 0; done < text.size();) {
      const ssize_t n = write(fds[1], text.data() + done, text.size() - done);
      if (n <= 0) _exit(2);
      done += static_cast<std::size_t>(n);
    }
    _exit(0);
  }
  close(fds[1]);
  std::string text;
  char buffer[4096];
  for (ssize_t n; (n = read(fds[0], buffer, sizeof buffer)) > 0;)
    text.append(buffer, static_cast<std::size_t>(n));
  close(fds[0]);
  int status = 0;
  waitpid(child, &status, 0);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    ADD_FAILURE() << "the session's process failed (status " << status << ")";
    return nullptr;
  }
  return nlohmann::json::parse(text, nullptr, false);
}

inline std::vector<std::string> FileNames(const fs::path& folder) {
  std::vector<std::string> out;
  for (const auto& e : fs::directory_iterator(folder)) out.push_back(e.path().filename().string());
  return out;
}

inline bool AnySetAside(const std::vector<std::string>& names, const std::string& store) {
  for (const auto& n : names)
    if (n.starts_with(store + ".corrupt-")) return true;
  return false;
}

inline void WriteBytes(const fs::path& file, const std::string& bytes) {
  std::ofstream(file, std::ios::binary) << bytes;
}

// Spoils the first byte of the first index's root page: the tables still read, the integrity
// check fails.
inline void SpoilAnIndex(const fs::path& file) {
  sqlite3* db = nullptr;
  sqlite3_open(file.c_str(), &db);
  sqlite3_stmt* st = nullptr;
  sqlite3_prepare_v2(db,
                     "SELECT rootpage, (SELECT page_size FROM pragma_page_size) FROM "
                     "sqlite_master WHERE type = 'index' ORDER BY rootpage LIMIT 1",
                     -1, &st, nullptr);
  long long offset = -1;
  if (sqlite3_step(st) == SQLITE_ROW)
    offset = (sqlite3_column_int64(st, 0) - 1) * sqlite3_column_int64(st, 1);
  sqlite3_finalize(st);
  sqlite3_close(db);
  ASSERT_GT(offset, 0) << "no index in " << file;
  std::fstream out(file, std::ios::binary | std::ios::in | std::ios::out);
  out.seekp(offset);
  out.put('\0');
}

// Another process's connection holding a write transaction; `everything` also shuts out
// readers (exclusive locking).
class Holder {
 public:
  Holder(const fs::path& file, bool everything) {
    sqlite3_open(file.c_str(), &db_);
    const char* sql = everything ? "PRAGMA locking_mode=EXCLUSIVE; BEGIN EXCLUSIVE;"
                                 : "BEGIN EXCLUSIVE;";
    if (sqlite3_exec(db_, sql, nullptr, nullptr, nullptr) != SQLITE_OK)
      ADD_FAILURE() << "cannot hold " << file << ": " << sqlite3_errmsg(db_);
  }
  Holder(const Holder&) = delete;
  Holder& operator=(const Holder&) = delete;
  ~Holder() { Release(); }
  void Release() {
    if (!db_) return;
    sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close(db_);
    db_ = nullptr;
  }

 private:
  sqlite3* db_ = nullptr;
};

}  // namespace store_faults
