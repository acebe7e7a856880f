#include "tools/level_checker/worker_pool.h"

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <nlohmann/json.hpp>

#include "tools/level_checker/level_search.h"
#include "tools/level_checker/level_session.h"

namespace spinsight::levels {

std::vector<LevelReport> WorkerPool::CheckHere(const std::vector<int>& listLevel,
                                               const std::string& dataRoot) {
  std::vector<LevelReport> reports;
  std::string error;
  std::unique_ptr<LevelSession> session = LevelSession::Create(dataRoot, error);
  for (int id : listLevel) {
    if (!session) {
      LevelReport failed;
      failed.levelId = id;
      failed.error = error;
      reports.push_back(failed);
      continue;
    }
    LevelSearch search(*session);
    reports.push_back(search.Check(id));
  }
  return reports;
}

std::vector<LevelReport> WorkerPool::CheckAll(const std::vector<int>& listLevel, int jobs,
                                              const std::string& dataRoot) {
  jobs = std::min<int>(jobs, static_cast<int>(listLevel.size()));
  if (jobs <= 1) return CheckHere(listLevel, dataRoot);

  // Later levels are the larger searches: deal them out first, round the workers.
  std::vector<int> order = listLevel;
  std::sort(order.rbegin(), order.rend());
  std::vector<std::vector<int>> share(static_cast<std::size_t>(jobs));
  for (std::size_t i = 0; i < order.size(); ++i) share[i % share.size()].push_back(order[i]);

  struct Worker {
    pid_t pid = -1;
    FILE* out = nullptr;
  };
  std::vector<Worker> workers;
  std::fflush(nullptr);
  for (const std::vector<int>& levels : share) {
    int fds[2];
    if (pipe(fds) != 0) break;
    const pid_t pid = fork();
    if (pid == 0) {
      close(fds[0]);
      FILE* out = fdopen(fds[1], "w");
      for (const LevelReport& r : CheckHere(levels, dataRoot))
        std::fprintf(out, "%s\n", ToJson(r).dump().c_str());
      std::fclose(out);
      _exit(0);
    }
    close(fds[1]);
    if (pid < 0) {
      close(fds[0]);
      break;
    }
    workers.push_back({pid, fdopen(fds[0], "r")});
  }

  std::map<int, LevelReport> byLevel;
  for (Worker& w : workers) {
    std::string line;
    for (int c; (c = std::fgetc(w.out)) != EOF;) {
      if (c != '\n') {
        line += static_cast<char>(c);
        continue;
      }
      const nlohmann::json j = nlohmann::json::parse(line, nullptr, false);
      if (!j.is_discarded()) {
        LevelReport r = ReportFromJson(j);
        byLevel[r.levelId] = r;
      }
      line.clear();
    }
    std::fclose(w.out);
    int status = 0;
    waitpid(w.pid, &status, 0);
  }

  std::vector<LevelReport> reports;
  for (int id : listLevel) {
    if (auto it = byLevel.find(id); it != byLevel.end()) {
      reports.push_back(it->second);
    } else {
      LevelReport lost;
      lost.levelId = id;
      lost.error = "its worker died";
      reports.push_back(lost);
    }
  }
  return reports;
}

}  // namespace spinsight::levels
