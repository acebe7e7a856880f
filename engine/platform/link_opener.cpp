#include "engine/platform/link_opener.h"

#include <spawn.h>
#include <sys/wait.h>

#include <mutex>
#include <thread>

#include "engine/platform/http_client.h"
#include "engine/platform/log.h"

extern char** environ;

namespace engine {

namespace {

bool Launch(const std::string& url, Log* log) {
  std::string program = "xdg-open";
  std::string argument = url;
  char* argv[] = {program.data(), argument.data(), nullptr};
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", 0, 0);
  pid_t pid = 0;
  const int rc = posix_spawnp(&pid, program.c_str(), &actions, nullptr, argv, environ);
  posix_spawn_file_actions_destroy(&actions);
  if (rc != 0) {
    if (log) log->Error("link opener: cannot start xdg-open");
    return false;
  }
  // Reap the opener so it leaves no zombie behind.
  std::thread([pid] {
    int status = 0;
    waitpid(pid, &status, 0);
  }).detach();
  return true;
}

}  // namespace

bool LinkOpener::IsOpenable(std::string_view url) { return HttpClient::IsAllowedUrl(url); }

bool LinkOpener::Open(std::string_view url, Log* log) {
  if (!IsOpenable(url)) {
    if (log) log->Error("link opener: refused a link that is not an http(s) address");
    return false;
  }
  const std::string link(url);
  bool isLaunching = false;
  {
    std::lock_guard lock(mutex_);
    isLaunching = isLaunching_;
    history_.push_back(link);
  }
  if (!isLaunching) {
    if (log) log->Info("link opener: would open " + link);
    return true;
  }
  if (log) log->Info("link opener: opening " + link);
  return Launch(link, log);
}

void LinkOpener::SetLaunching(bool isLaunching) {
  std::lock_guard lock(mutex_);
  isLaunching_ = isLaunching;
}

bool LinkOpener::IsLaunching() const {
  std::lock_guard lock(mutex_);
  return isLaunching_;
}

std::vector<std::string> LinkOpener::History() const {
  std::lock_guard lock(mutex_);
  return history_;
}

void LinkOpener::ClearHistory() {
  std::lock_guard lock(mutex_);
  history_.clear();
}

}  // namespace engine
