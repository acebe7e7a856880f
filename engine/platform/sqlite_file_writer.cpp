/*
 * Groups queued changes into SQLite transactions and holds them in memory until they are committed
 * or dropped as impossible to store. Run on the writer's thread, or CommitQueued on the owner's,
 * empties the queue into a batch, Commit applies it, and Settle records the result and puts a
 * failed batch back. `mutex_` guards the queue and the retry state, while `connection_` keeps a
 * commit and a Read from using the handle together. Messages collect in `lines_` until Say logs
 * them on the owner's thread.
 */
#include "engine/platform/sqlite_file_writer.h"

#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <iterator>

#include "engine/platform/log.h"
#include "engine/platform/persist.h"
#include "engine/platform/sqlite_file.h"

namespace engine::sqlite_file {

namespace {

// The writer's own thread may wait this long for another process to let go of the file.
constexpr int kBusyWaitMs = 250;
// Pauses between tries of a failing commit, doubling.
constexpr int kFirstRetryMs = 250;
constexpr int kLastRetryMs = 4000;
// At shutdown: a few more tries, a short pause apart.
constexpr int kShutdownTries = 4;
constexpr int kShutdownPauseMs = 100;

// A change that fails this way fails again however often it is tried.
bool IsLasting(int code) {
  // Extended result codes keep the primary code in their low byte: 2067, a unique constraint,
  // masks to 19, SQLITE_CONSTRAINT.
  switch (code & 0xff) {
    case SQLITE_ERROR:
    case SQLITE_TOOBIG:
    case SQLITE_CONSTRAINT:
    case SQLITE_MISMATCH:
    case SQLITE_MISUSE:
    case SQLITE_RANGE:
      return true;
    default:
      return false;
  }
}

bool Took(int code) { return code == SQLITE_OK || code == SQLITE_DONE; }

}  // namespace

// `dropped` can be filled whether or not the commit succeeded, because a change found impossible
// to store leaves the batch at once.
struct Writer::Outcome {
  bool isDone = false;
  bool isBusy = false;
  std::string why;
  std::vector<std::string> dropped;
};

// The writers that commit on this thread, for the frame loop.
thread_local std::vector<Writer*> ownerThreadWriters;

Writer::Writer(sqlite3* handle, std::string store, std::filesystem::path file, Log* log,
               CommitOn where)
    : handle_(handle), store_(std::move(store)), file_(std::move(file)), log_(log), where_(where) {
  if (where_ == CommitOn::OwnerThread) {
    // A frame must not wait on another process; the retries below wait for it instead.
    sqlite3_busy_timeout(handle_, 0);
    ownerThreadWriters.push_back(this);
    return;
  }
  sqlite3_busy_timeout(handle_, kBusyWaitMs);
  // Started last, when every member Run uses is ready.
  thread_ = std::thread([this] { Run(); });
}

Writer::~Writer() {
  for (int i = 0; i < kShutdownTries && !Flush(); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(kShutdownPauseMs));
  if (where_ == CommitOn::OwnerThread) {
    // The list is per thread, so a writer must be destroyed on the thread that created it for its
    // entry to be found.
    std::erase(ownerThreadWriters, this);
  } else {
    {
      std::lock_guard lock(mutex_);
      // Set under the mutex, so Run cannot test its condition, miss the flag and then sleep
      // through the notification.
      isStopping_ = true;
    }
    wake_.notify_all();
    thread_.join();
  }
  // Read without the lock: the writer's thread has been joined, or there never was one.
  if (!queue_.empty())
    lines_.emplace_back(true, store_ + ": " + file_.string() + " could not be written (" +
                                  failure_ + "); " + std::to_string(queue_.size()) +
                                  (queue_.size() == 1 ? " change is" : " changes are") +
                                  " not saved");
  Say();
}

void Writer::Queue(Change change) {
  {
    std::lock_guard lock(mutex_);
    queue_.push_back(std::move(change));
  }
  wake_.notify_all();
  Say();
}

bool Writer::Flush() {
  if (where_ == CommitOn::OwnerThread) {
    CommitQueued();
  } else {
    std::unique_lock lock(mutex_);
    if (!queue_.empty() || isWriting_) {
      // The ticket tells a new attempt from one already running. With `triesWanted_` at 4 this
      // takes 5; a batch in progress carries at most 4, so the wait lasts until a later batch
      // publishes 5 or nothing is left to write.
      const std::uint64_t ticket = ++triesWanted_;
      wake_.notify_all();
      wake_.wait(lock, [&] { return triesDone_ >= ticket || (queue_.empty() && !isWriting_); });
    }
  }
  // Say locks `mutex_` itself, so the lock above must be released by now.
  Say();
  std::lock_guard lock(mutex_);
  return queue_.empty() && !isWriting_;
}

void Writer::Read(const std::function<void(sqlite3*)>& read) {
  // Waits for a running commit to end. Changes still queued are not visible to `read`, so call
  // Flush first if they matter. `read` must not call Read on this writer, as the mutex cannot be
  // locked twice.
  std::lock_guard use(connection_);
  read(handle_);
}

void Writer::Report() {
  if (where_ == CommitOn::OwnerThread &&
      (!isFailing_ || std::chrono::steady_clock::now() >= nextTry_))
    CommitQueued();
  Say();
}

void Writer::ReportEach() {
  for (Writer* writer : ownerThreadWriters) writer->Report();
}

void Writer::FlushEach() {
  for (Writer* writer : ownerThreadWriters) writer->Flush();
}

void Writer::Say() {
  std::vector<std::pair<bool, std::string>> lines;
  {
    std::lock_guard lock(mutex_);
    // Swapped out under the lock and logged after it, so slow logging does not hold up the
    // writer's thread.
    lines.swap(lines_);
  }
  if (!log_) return;
  for (const auto& [isError, line] : lines) {
    if (isError)
      log_->Error(line);
    else
      log_->Info(line);
  }
}

// Holds `mutex_` during the commit as well, so on this path a change's `apply` must not call back
// into Queue or Flush.
void Writer::CommitQueued() {
  std::lock_guard lock(mutex_);
  if (queue_.empty()) {
    isFailing_ = false;
    return;
  }
  std::vector<Change> batch(std::make_move_iterator(queue_.begin()),
                            std::make_move_iterator(queue_.end()));
  queue_.clear();
  Outcome outcome;
  {
    std::lock_guard use(connection_);
    outcome = Commit(batch);
  }
  Settle(outcome, batch);
  if (isFailing_)
    nextTry_ = std::chrono::steady_clock::now() + std::chrono::milliseconds(retryDelayMs_);
}

void Writer::Run() {
  std::unique_lock lock(mutex_);
  for (;;) {
    // After a failure, newly queued changes do not cut the pause short; only a Flush or the
    // shutdown does.
    if (isFailing_)
      wake_.wait_for(lock, std::chrono::milliseconds(retryDelayMs_),
                     [&] { return isStopping_ || triesWanted_ > triesDone_; });
    else
      wake_.wait(lock, [&] { return isStopping_ || !queue_.empty(); });
    if (isStopping_) return;
    if (queue_.empty()) {
      // Reached when a failed commit had already dropped its whole batch: nothing remains to
      // retry, so the wait for new changes resumes.
      isFailing_ = false;
      continue;
    }
    const std::uint64_t ticket = triesWanted_;
    std::vector<Change> batch(std::make_move_iterator(queue_.begin()),
                              std::make_move_iterator(queue_.end()));
    queue_.clear();
    // The batch has left `queue_` but is not on disk yet; without this flag Flush would take the
    // empty queue for success.
    isWriting_ = true;
    // Released during the commit so that Queue does not wait for the disk.
    lock.unlock();
    Outcome outcome;
    {
      std::lock_guard use(connection_);
      outcome = Commit(batch);
    }
    lock.lock();
    isWriting_ = false;
    Settle(outcome, batch);
    triesDone_ = std::max(triesDone_, ticket);
    wake_.notify_all();
  }
}

void Writer::Settle(Outcome& outcome, std::vector<Change>& batch) {
  for (auto& line : outcome.dropped) lines_.emplace_back(true, std::move(line));
  if (outcome.isDone) {
    // `isFailing_` still describes the previous attempt here, so recovery is announced once.
    if (isFailing_)
      lines_.emplace_back(false, store_ + ": " + file_.string() +
                                     " written again; the changes that waited are saved");
    isFailing_ = false;
    retryDelayMs_ = 0;
    PersistChanged();
    return;
  }
  // Back in front, in order, ahead of anything queued meanwhile.
  queue_.insert(queue_.begin(), std::make_move_iterator(batch.begin()),
                std::make_move_iterator(batch.end()));
  if (!isFailing_)
    lines_.emplace_back(
        true, outcome.isBusy
                  ? store_ + ": " + file_.string() + " is busy (" + outcome.why +
                        "); changes wait in memory and are written when it is free"
                  : store_ + ": cannot write " + file_.string() + " (" + outcome.why +
                        "); changes wait in memory and are tried again");
  isFailing_ = true;
  failure_ = outcome.why;
  // From 0 the clamp gives 250 ms, then 500, 1000, 2000 and 4000, where it stays until a success
  // resets it.
  retryDelayMs_ = std::clamp(retryDelayMs_ * 2, kFirstRetryMs, kLastRetryMs);
}

Writer::Outcome Writer::Commit(std::vector<Change>& batch) {
  Outcome out;
  const auto exec = [this](const char* sql) {
    return sqlite3_exec(handle_, sql, nullptr, nullptr, nullptr);
  };
  const auto fail = [&] {
    // The error is read before the rollback, which would replace it on the handle.
    out.why = sqlite3_errmsg(handle_);
    out.isBusy = FaultOf(handle_) == Fault::Busy;
    exec("ROLLBACK");
    return out;
  };
  // Takes the write lock at the start, so a file held by another process is noticed before any
  // change is applied.
  if (exec("BEGIN IMMEDIATE") != SQLITE_OK) return fail();
  for (auto it = batch.begin(); it != batch.end();) {
    // The savepoint isolates one change: if B of A, B, C breaks a constraint, B alone is undone
    // and A and C still commit.
    if (exec("SAVEPOINT change") != SQLITE_OK) return fail();
    const int code = it->apply(handle_);
    if (Took(code)) {
      if (exec("RELEASE change") != SQLITE_OK) return fail();
      ++it;
      continue;
    }
    // A failure that may pass rolls back the whole batch, and its changes are applied again on the
    // next try, so `apply` must bear being run more than once.
    if (!IsLasting(code)) return fail();
    out.dropped.push_back(store_ + ": cannot store " + it->what + " (" +
                          sqlite3_errmsg(handle_) + ")");
    exec("ROLLBACK TO change");
    // ROLLBACK TO undoes the change but leaves the savepoint open; RELEASE removes it.
    exec("RELEASE change");
    it = batch.erase(it);
  }
  if (exec("COMMIT") != SQLITE_OK) return fail();
  out.isDone = true;
  return out;
}

}  // namespace engine::sqlite_file
