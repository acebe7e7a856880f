#pragma once
// Commits a store's changes on a thread of its own, so that no frame waits on the disk: a
// store held by another process, a full disk or a slow sync only delays the writing. Where no
// thread can start (the browser) it commits on the owner's thread instead, once a frame.
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

struct sqlite3;

namespace engine {

class Log;

namespace sqlite_file {

// Where a writer commits. OwnerThread: in Report (once a frame, through ReportEach) and
// Flush, on the thread that owns the store; the same order, retries and lines.
enum class CommitOn { WriterThread, OwnerThread };

#ifdef __EMSCRIPTEN__
inline constexpr CommitOn kPlatformCommitOn = CommitOn::OwnerThread;
#else
inline constexpr CommitOn kPlatformCommitOn = CommitOn::WriterThread;
#endif

// One change to a store, run inside the writer's transaction.
struct Change {
  // Names the change in the line when it can never be stored, e.g. "key 'SoundKey'".
  std::string what;
  // Returns an SQLite result code: SQLITE_OK or SQLITE_DONE when it took.
  std::function<int(sqlite3*)> apply;
};

// Changes are committed in the order queued, everything queued at once in one transaction
// (a write-ahead journal with full syncs makes each commit durable). A commit that fails for
// a reason that may pass (busy, disk full, I/O error) leaves its changes queued, says so once,
// and is tried again later; a change that can never be stored is dropped with a line. Lines go
// to the log only on the owner's thread: in Report, Flush and the destructor.
// All calls come from the owner's thread.
class Writer {
 public:
  // Uses `handle` (opened with a durable journal; it must outlive the writer) from the thread
  // `where` names from now on. `store` starts every line ("prefs"), `file` is named in them.
  Writer(sqlite3* handle, std::string store, std::filesystem::path file, Log* log,
         CommitOn where = kPlatformCommitOn);
  Writer(const Writer&) = delete;
  Writer& operator=(const Writer&) = delete;
  // Tries what is still queued a few more times (about a second at most), then says how many
  // changes were not saved.
  ~Writer();

  void Queue(Change change);
  // Tries everything queued so far now and waits for that attempt: true when all of it is on
  // disk. This is the point where a change counts as acknowledged.
  bool Flush();
  // Runs `read` on the connection between two commits.
  void Read(const std::function<void(sqlite3*)>& read);
  // Committing on the owner's thread: commits what is queued (unless a failed commit's pause
  // still runs). Either way logs what was found since the last report (busy, written again,
  // dropped).
  void Report();
  // Report() of every writer committing on this thread; the frame loop calls it once a frame.
  static void ReportEach();
  // Flush() of every writer committing on this thread (the page is going away).
  static void FlushEach();

 private:
  struct Outcome;
  void Run();
  // Commits what is queued now, on the calling thread.
  void CommitQueued();
  Outcome Commit(std::vector<Change>& batch);
  // Takes an attempt's outcome; `mutex_` held.
  void Settle(Outcome& outcome, std::vector<Change>& batch);
  void Say();

  sqlite3* handle_;
  std::string store_;
  std::filesystem::path file_;
  Log* log_;
  CommitOn where_;

  std::mutex connection_;  // held while a batch or a read uses the handle
  std::mutex mutex_;       // guards what follows
  std::condition_variable wake_;
  std::deque<Change> queue_;
  bool isWriting_ = false;
  bool isFailing_ = false;
  std::string failure_;
  std::uint64_t triesWanted_ = 0;
  std::uint64_t triesDone_ = 0;
  int retryDelayMs_ = 0;
  bool isStopping_ = false;
  std::chrono::steady_clock::time_point nextTry_;  // committing on the owner's thread
  std::vector<std::pair<bool, std::string>> lines_;  // (is an error, line)
  std::thread thread_;
};

}  // namespace sqlite_file
}  // namespace engine
