/*
 * Runs coroutines as timed tasks on one thread of control. Start resumes a task up to its first
 * wait, the awaiters write the wake frame and time into its promise, and Run resumes it once both
 * have come. Cancelling or finishing only marks an entry; Sweep destroys marked coroutines when
 * nothing is being resumed, which lets tasks start and cancel each other freely.
 */
#include "engine/time/task.h"

#include <algorithm>
#include <limits>

#include "engine/core/component.h"
#include "engine/core/node.h"
#include "engine/time/clock.h"

namespace engine {

namespace {
// Float arithmetic on times must not push a wake-up one frame late.
constexpr double kTimeSlack = 1e-6;
}  // namespace

void Seconds::await_suspend(std::coroutine_handle<Task::promise_type> h) const noexcept {
  auto& p = h.promise();
  // The next frame is the minimum even for zero seconds, so a loop of such waits cannot spin
  // within one Run.
  p.wait.wakeFrame = p.scheduler->Frame() + 1;
  p.wait.wakeTime = p.scheduler->Now() + static_cast<double>(seconds);
}

void NextFrame::await_suspend(std::coroutine_handle<Task::promise_type> h) const noexcept {
  auto& p = h.promise();
  p.wait.wakeFrame = p.scheduler->Frame() + 1;
  p.wait.wakeTime = 0;
}

bool TaskHandle::IsRunning() const noexcept {
  const auto scheduler = scheduler_.lock();
  return scheduler && (*scheduler)->IsRunning(id_);
}

void TaskHandle::Cancel() noexcept {
  if (const auto scheduler = scheduler_.lock()) (*scheduler)->Cancel(id_);
}

TaskScheduler::TaskScheduler(Clock* clock)
    : clock_(clock), self_(std::make_shared<TaskScheduler*>(this)) {}

TaskScheduler::~TaskScheduler() {
  for (auto& e : entries_)
    if (e.handle) e.handle.destroy();
}

// Without a clock, time and frame stay 0, so a task that has reached a wait is never due in Run.
double TaskScheduler::Now() const noexcept { return clock_ ? clock_->TimeExact() : 0.0; }
std::uint64_t TaskScheduler::Frame() const noexcept { return clock_ ? clock_->Frame() : 0; }

TaskHandle TaskScheduler::Start(Component* owner, Task task) {
  auto handle = task.Release();
  if (!handle) return {};
  // The awaiters read the scheduler from the promise, so it has to be set before the first resume.
  handle.promise().scheduler = this;
  const std::uint64_t id = nextId_++;
  entries_.push_back({id, owner, handle});
  Resume(entries_.back());
  return {self_, id};
}

void TaskScheduler::Resume(Entry& entry) {
  // Id and handle are copied because a nested Start may reallocate entries_; afterwards the entry
  // is found again by id.
  const std::uint64_t id = entry.id;
  auto handle = entry.handle;
  const std::uint64_t outer = runningId_;
  runningId_ = id;
  ++running_;
  handle.resume();  // may start or cancel tasks, so `entry` may dangle from here
  --running_;
  runningId_ = outer;
  // The final suspend keeps a finished coroutine's frame alive, so done() can still be asked here.
  // Sweep destroys the frame later.
  for (auto& e : entries_)
    if (e.id == id && handle.done()) e.cancelled = true;
  if (running_ == 0) Sweep();
}

void TaskScheduler::Run() {
  const double now = Now();
  const std::uint64_t frame = Frame();
  // Index loop: Start() may append while we run; those wait for a later frame anyway.
  const std::size_t count = entries_.size();
  for (std::size_t i = 0; i < count && i < entries_.size(); ++i) {
    Entry& e = entries_[i];
    if (e.cancelled) continue;
    // This comes before the wait test, so a task on an inactive node is dropped even when not yet
    // due, and reactivating the node does not bring it back. Tasks with no owner skip the test.
    if (e.owner) {
      const Node* node = e.owner->GetNode();
      if (e.owner->IsDestroyed() || !node || node->IsDestroyPending() ||
          !node->ActiveInHierarchy()) {
        e.cancelled = true;
        continue;
      }
    }
    const TaskWait& w = e.handle.promise().wait;
    // With the slack, a time of 0.4999995 already satisfies a wake time of 0.5.
    if (frame < w.wakeFrame || now + kTimeSlack < w.wakeTime) continue;
    // This extra count keeps the Sweep inside Resume from compacting entries_ under the index
    // loop.
    ++running_;
    Resume(e);
    --running_;
  }
  Sweep();
}

void TaskScheduler::Sweep() {
  // A task may cancel itself or its owner while running, and its frame must not be destroyed while
  // it executes.
  if (running_ != 0) return;
  std::vector<std::coroutine_handle<Task::promise_type>> dead;
  std::erase_if(entries_, [&dead](const Entry& e) {
    if (e.cancelled) dead.push_back(e.handle);
    return e.cancelled;
  });
  // Destroying a frame runs its locals' destructors, which may start or cancel tasks: not
  // while the list is being compacted, and their cancellations wait for the next sweep.
  ++running_;
  for (auto handle : dead) handle.destroy();
  --running_;
}

void TaskScheduler::CancelOwner(const Component* owner) noexcept {
  for (auto& e : entries_)
    if (e.owner == owner) e.cancelled = true;
  Sweep();
}

void TaskScheduler::CancelAll() noexcept {
  for (auto& e : entries_) e.cancelled = true;
  Sweep();
}

bool TaskScheduler::IsRunning(std::uint64_t id) const noexcept {
  return std::any_of(entries_.begin(), entries_.end(),
                     [id](const Entry& e) { return e.id == id && !e.cancelled; });
}

void TaskScheduler::Cancel(std::uint64_t id) noexcept {
  for (auto& e : entries_)
    if (e.id == id) e.cancelled = true;
  Sweep();
}

std::size_t TaskScheduler::Count() const noexcept {
  return static_cast<std::size_t>(
      std::count_if(entries_.begin(), entries_.end(), [](const Entry& e) { return !e.cancelled; }));
}

double TaskScheduler::NextWakeTime() const noexcept {
  double next = std::numeric_limits<double>::infinity();
  for (const Entry& e : entries_)
    if (!e.cancelled) next = std::min(next, e.handle.promise().wait.wakeTime);
  return next;
}

}  // namespace engine
