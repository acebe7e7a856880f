/*
 * Runs level searches and returns one report per requested level, either on the calling thread or
 * spread over several workers. Each worker creates its own session, then repeatedly takes a level
 * from a shared queue and stores the report in a shared map. One mutex guards both the queue
 * position and the map. Once the workers are joined, the reports are put back in the order asked
 * for.
 */
#include "tools/level_checker/worker_pool.h"

#include <sched.h>

#include <algorithm>
#include <map>
#include <memory>
#include <mutex>
#include <thread>

#include "tools/level_checker/level_search.h"
#include "tools/level_checker/level_session.h"

namespace spinsight::levels {

namespace {

// A session that failed to start still yields a report for the level, carrying the start error, so
// callers find an entry for every id.
LevelReport Check(LevelSession* session, int id, const std::string& sessionError) {
  if (!session) {
    LevelReport failed;
    failed.levelId = id;
    failed.error = sessionError;
    return failed;
  }
  LevelSearch search(*session);
  return search.Check(id);
}

}  // namespace

int WorkerPool::UsableCores() {
  cpu_set_t set;
  CPU_ZERO(&set);
  if (sched_getaffinity(0, sizeof set, &set) != 0) return 1;
  return std::max(1, CPU_COUNT(&set));
}

std::vector<LevelReport> WorkerPool::CheckHere(const std::vector<int>& listLevel,
                                               const std::string& dataRoot) {
  std::vector<LevelReport> reports;
  std::string error;
  std::unique_ptr<LevelSession> session = LevelSession::Create(dataRoot, error);
  for (int id : listLevel) reports.push_back(Check(session.get(), id, error));
  return reports;
}

std::vector<LevelReport> WorkerPool::CheckAll(const std::vector<int>& listLevel, int jobs,
                                              const std::string& dataRoot) {
  // An empty list brings jobs to 0 and so takes the single-thread path, which returns no reports.
  jobs = std::min<int>(jobs, static_cast<int>(listLevel.size()));
  if (jobs <= 1) return CheckHere(listLevel, dataRoot);

  // Later levels are the larger searches: they go out first, and each worker that is done
  // takes the next one.
  std::vector<int> queue(listLevel);
  // Sorting through reverse iterators gives descending order: 3, 9, 5 becomes 9, 5, 3.
  std::sort(queue.rbegin(), queue.rend());
  std::mutex lock;
  std::size_t next = 0;
  std::map<int, LevelReport> byLevel;

  auto work = [&] {
    std::string error;
    std::unique_ptr<LevelSession> session = LevelSession::Create(dataRoot, error);
    while (true) {
      int id = 0;
      {
        // Held only while an id is taken, so the searches themselves run in parallel.
        std::lock_guard guard(lock);
        if (next == queue.size()) break;
        id = queue[next++];
      }
      LevelReport report = Check(session.get(), id, error);
      std::lock_guard guard(lock);
      byLevel[id] = std::move(report);
    }
  };
  {
    // Leaving this block joins the threads, which is why byLevel can be read below without the
    // lock.
    std::vector<std::jthread> workers;
    for (int k = 0; k < jobs; ++k) workers.emplace_back(work);
  }

  std::vector<LevelReport> reports;
  // Copies instead of moving, because a level listed twice needs its report twice.
  for (int id : listLevel) reports.push_back(byLevel.at(id));
  return reports;
}

}  // namespace spinsight::levels
