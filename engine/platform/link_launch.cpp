/*
 * Starts xdg-open as a child process with the address as its one argument, and leaves a detached
 * thread to wait for its exit. The result tells only whether the child started.
 */
#include "engine/platform/link_launch.h"

#include <spawn.h>
#include <sys/wait.h>

#include <thread>

#include "engine/platform/log.h"

extern char** environ;

namespace engine {

bool LaunchLink(const std::string& url, Log* log) {
  std::string program = "xdg-open";
  std::string argument = url;
  char* argv[] = {program.data(), argument.data(), nullptr};
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", 0, 0);
  pid_t pid = 0;
  // No shell is involved, so characters such as & in the address stay literal.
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

}  // namespace engine
