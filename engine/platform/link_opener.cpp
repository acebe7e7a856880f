/*
 * Checks a link, records it, and launches it only while launching is switched on; otherwise it
 * logs the link and reports success. One mutex guards the switch and the history, which may
 * therefore be used from several threads.
 */
#include "engine/platform/link_opener.h"

#include <mutex>

#include "engine/platform/http_client.h"
#include "engine/platform/link_launch.h"
#include "engine/platform/log.h"

namespace engine {

bool LinkOpener::IsOpenable(std::string_view url) { return HttpClient::IsAllowedUrl(url); }

bool LinkOpener::Open(std::string_view url, Log* log) {
  if (!IsOpenable(url)) {
    if (log) log->Error("link opener: refused a link that is not an http(s) address");
    return false;
  }
  const std::string link(url);
  bool isLaunching = false;
  {
    // The switch is copied under the lock, so logging and launching run without holding it. The
    // link is recorded in either mode, even if the launch then fails.
    std::lock_guard lock(mutex_);
    isLaunching = isLaunching_;
    history_.push_back(link);
  }
  if (!isLaunching) {
    if (log) log->Info("link opener: would open " + link);
    return true;
  }
  if (log) log->Info("link opener: opening " + link);
  return LaunchLink(link, log);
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
