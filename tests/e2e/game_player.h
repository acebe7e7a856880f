#pragma once
// The game in this process, driven a few commands at a time so a test can look between them.
#include <filesystem>
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "app/options.h"
#include "app/runtime.h"
#include "app/script.h"
#include "app/script_driver.h"
#include "engine/platform/log.h"

namespace e2e {

// The game headless on the simulated clock, on its own data folder.
class Player {
 public:
  // `prefs` are stored before the game starts, as --pref gives them.
  explicit Player(const std::filesystem::path& dataDir,
                  std::vector<std::pair<std::string, std::string>> prefs = {}) {
    spinsight::app::Options options;
    options.headless = true;
    options.dataDir = dataDir.string();
    options.prefs = std::move(prefs);
    options.seed = 7;
    options.programPath = SPINSIGHT_BINARY;
    std::string error;
    runtime_ = spinsight::app::Runtime::Create(options, error);
    if (runtime_) runtime_->GetLog().SetStderr(false);
    if (runtime_ && runtime_->Start())
      driver_ = std::make_unique<spinsight::app::ScriptDriver>(*runtime_, out_, err_);
  }

  [[nodiscard]] bool IsReady() const { return driver_ != nullptr; }
  [[nodiscard]] std::string Errors() const { return err_.str(); }

  bool Run(const std::string& script) {
    const auto parsed = spinsight::app::ParseScript(script);
    if (parsed.error) {
      err_ << *parsed.error << '\n';
      return false;
    }
    return driver_->Run(parsed.commands) == 0;
  }

  nlohmann::json Dump() {
    out_.str("");
    Run("dump\n");
    return nlohmann::json::parse(out_.str(), nullptr, false);
  }

  // Dumps every quarter of a second until `done` holds, for at most `seconds` of game time.
  nlohmann::json WaitFor(const std::function<bool(const nlohmann::json&)>& done, float seconds) {
    nlohmann::json state = Dump();
    for (float t = 0; t < seconds && !done(state); t += 0.25f) {
      Run("wait 0.25\n");
      state = Dump();
    }
    return state;
  }

 private:
  std::ostringstream out_;
  std::ostringstream err_;
  std::unique_ptr<spinsight::app::Runtime> runtime_;
  std::unique_ptr<spinsight::app::ScriptDriver> driver_;
};

// The level is in play and nothing covers it: the screen fade is over.
inline bool Playing(const nlohmann::json& d, int level) {
  return d.value("screen", "") == "play" && d.value("level", 0) == level && !d.value("won", true) &&
         !d.value("lost", true) && d.contains("ui") && d["ui"]["fade"].is_null();
}

inline bool WinButtonsShown(const nlohmann::json& d) {
  if (d.value("screen", "") != "win" || !d.contains("ui")) return false;
  for (const auto& scale : d["ui"]["winButtons"])
    if (scale.get<float>() < 0.999f) return false;
  return true;
}

}  // namespace e2e
