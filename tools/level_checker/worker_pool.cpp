#include "tools/level_checker/worker_pool.h"

#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <deque>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>

#include "tools/level_checker/level_search.h"
#include "tools/level_checker/level_session.h"

namespace spinsight::levels {

namespace {

bool WriteLine(int fd, const std::string& line) {
  std::string data = line + '\n';
  const char* p = data.data();
  std::size_t left = data.size();
  while (left > 0) {
    const ssize_t n = write(fd, p, left);
    if (n <= 0) return false;
    p += n;
    left -= static_cast<std::size_t>(n);
  }
  return true;
}

// One line from `fd` into `line` (without the newline); false at the end of the input.
bool ReadLine(int fd, std::string& buffer, std::string& line) {
  while (true) {
    if (const auto end = buffer.find('\n'); end != std::string::npos) {
      line = buffer.substr(0, end);
      buffer.erase(0, end + 1);
      return true;
    }
    char chunk[4096];
    const ssize_t n = read(fd, chunk, sizeof chunk);
    if (n <= 0) return false;
    buffer.append(chunk, static_cast<std::size_t>(n));
  }
}

// A worker's life: level numbers in, one JSON report line out for each, until "0".
[[noreturn]] void Serve(int in, int out, const std::string& dataRoot) {
  std::string error;
  std::unique_ptr<LevelSession> session = LevelSession::Create(dataRoot, error);
  std::string buffer;
  std::string line;
  while (ReadLine(in, buffer, line)) {
    const int id = std::atoi(line.c_str());
    if (id <= 0) break;
    LevelReport report;
    if (session) {
      LevelSearch search(*session);
      report = search.Check(id);
    } else {
      report.levelId = id;
      report.error = error;
    }
    if (!WriteLine(out, ToJson(report).dump())) break;
  }
  // _exit skips destructors, and the session's data folder must not outlive the worker.
  session.reset();
  _exit(0);
}

}  // namespace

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

  // Later levels are the larger searches: they go out first, and each worker that is done
  // takes the next one.
  std::deque<int> queue(listLevel.begin(), listLevel.end());
  std::sort(queue.rbegin(), queue.rend());

  struct Worker {
    pid_t pid = -1;
    int toWorker = -1;
    int fromWorker = -1;
    std::string buffer;
    bool isBusy = false;
  };
  std::vector<Worker> workers;
  std::fflush(nullptr);
  for (int k = 0; k < jobs; ++k) {
    int down[2];
    int up[2];
    if (pipe(down) != 0) break;
    if (pipe(up) != 0) {
      close(down[0]);
      close(down[1]);
      break;
    }
    const pid_t pid = fork();
    if (pid == 0) {
      close(down[1]);
      close(up[0]);
      for (const Worker& w : workers) {
        close(w.toWorker);
        close(w.fromWorker);
      }
      Serve(down[0], up[1], dataRoot);
    }
    close(down[0]);
    close(up[1]);
    if (pid < 0) {
      close(down[1]);
      close(up[0]);
      break;
    }
    workers.push_back({pid, down[1], up[0], {}, false});
  }

  std::map<int, LevelReport> byLevel;
  auto give = [&queue](Worker& w) {
    if (queue.empty() || !WriteLine(w.toWorker, std::to_string(queue.front()))) return;
    queue.pop_front();
    w.isBusy = true;
  };
  for (Worker& w : workers) give(w);
  while (true) {
    std::vector<pollfd> fds;
    std::vector<Worker*> polled;
    for (Worker& w : workers)
      if (w.isBusy) {
        fds.push_back({w.fromWorker, POLLIN, 0});
        polled.push_back(&w);
      }
    if (fds.empty()) break;
    if (poll(fds.data(), fds.size(), -1) < 0) break;
    for (std::size_t i = 0; i < fds.size(); ++i) {
      if (!(fds[i].revents & (POLLIN | POLLHUP | POLLERR))) continue;
      Worker& w = *polled[i];
      std::string line;
      w.isBusy = false;
      if (!ReadLine(w.fromWorker, w.buffer, line)) continue;  // it died; its level is lost
      const nlohmann::json j = nlohmann::json::parse(line, nullptr, false);
      if (!j.is_discarded()) {
        LevelReport r = ReportFromJson(j);
        byLevel[r.levelId] = r;
      }
      give(w);
    }
  }
  for (Worker& w : workers) {
    WriteLine(w.toWorker, "0");
    close(w.toWorker);
    close(w.fromWorker);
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
