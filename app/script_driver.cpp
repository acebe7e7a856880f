#include "app/script_driver.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <nlohmann/json.hpp>

#include "app/runtime.h"
#include "engine/core/scene.h"
#include "engine/input/input.h"
#include "engine/platform/automation.h"
#include "engine/platform/log.h"
#include "engine/platform/prefs_store.h"
#include "engine/time/clock.h"
#include "engine/ui/button.h"
#include "engine/ui/rect_transform.h"

namespace spinsight::app {

namespace {

constexpr float kDefaultTurnSeconds = 0.3f;
// As the window's minimise and restore do.
constexpr const char* kPausedControl = "app.paused";
// Dumps then say where buttons and spins lie on screen, for drivers that send real input.
constexpr const char* kPlacesControl = "dump.places";

bool PathEndsWith(const std::string& path, const std::string& suffix) {
  if (path == suffix) return true;
  return path.size() > suffix.size() && path.compare(path.size() - suffix.size(), suffix.size(), suffix) == 0 &&
         path[path.size() - suffix.size() - 1] == '/';
}

// False for a rectangle shrunk to nothing (scale 0) or lying wholly off the screen.
bool HasAreaOnScreen(const std::array<engine::Vec2, 4>& corners, int screenWidth, int screenHeight) {
  float area = 0;
  for (std::size_t i = 0; i < corners.size(); ++i) {
    const engine::Vec2& a = corners[i];
    const engine::Vec2& b = corners[(i + 1) % corners.size()];
    area += a.x * b.y - b.x * a.y;
  }
  if (std::fabs(area) * 0.5f < 1.0f) return false;
  float left = corners[0].x, right = left, bottom = corners[0].y, top = bottom;
  for (const engine::Vec2& c : corners) {
    left = std::min(left, c.x);
    right = std::max(right, c.x);
    bottom = std::min(bottom, c.y);
    top = std::max(top, c.y);
  }
  return right > 0 && top > 0 && left < static_cast<float>(screenWidth) &&
         bottom < static_cast<float>(screenHeight);
}

}  // namespace

ScriptDriver::ScriptDriver(Runtime& runtime, std::ostream& out, std::ostream& err)
    : runtime_(runtime), out_(out), err_(err) {
  logSink_ = runtime_.GetLog().AddSink(
      [this](engine::Log::Level, std::string_view line) { listLogLines_.emplace_back(line); });
  runtime_.GetWorld().GetAutomation().AddControl(
      kPausedControl, [this](std::string_view value, std::string& error) {
        if (value != "0" && value != "1") {
          error = std::string(kPausedControl) + " takes 0 or 1";
          return false;
        }
        runtime_.SetPaused(value == "1");
        return true;
      });
  runtime_.GetWorld().GetAutomation().AddControl(
      kPlacesControl, [this](std::string_view value, std::string& error) {
        if (value != "0" && value != "1") {
          error = std::string(kPlacesControl) + " takes 0 or 1";
          return false;
        }
        isPlacesShown_ = value == "1";
        return true;
      });
}

ScriptDriver::~ScriptDriver() {
  runtime_.GetWorld().GetAutomation().RemoveControl(kPlacesControl);
  runtime_.GetWorld().GetAutomation().RemoveControl(kPausedControl);
  runtime_.GetLog().RemoveSink(logSink_);
}

int ScriptDriver::Run(const std::vector<ScriptCommand>& commands) {
  for (const ScriptCommand& cmd : commands) {
    std::string error;
    if (!Execute(cmd, error)) {
      err_ << "line " << cmd.line << ": " << error << std::endl;
      return 2;
    }
    if (isQuit_ || runtime_.QuitRequested()) break;
  }
  return 0;
}

void ScriptDriver::Frame() { runtime_.Frame(); }

void ScriptDriver::RunFor(double seconds) {
  const double end = runtime_.GetClock().TimeExact() + seconds;
  while (runtime_.GetClock().TimeExact() + 1e-9 < end && !runtime_.QuitRequested()) Frame();
}

float ScriptDriver::FlipY(float topLeftY) const {
  return static_cast<float>(runtime_.ScreenHeight()) - topLeftY;
}

bool ScriptDriver::Execute(const ScriptCommand& cmd, std::string& error) {
  using K = ScriptCommand::Kind;
  auto& input = runtime_.GetInput();
  const auto& n = cmd.numbers;
  switch (cmd.kind) {
    case K::Wait:
      RunFor(n[0]);
      return true;
    case K::Press:
      input.InjectPress(n[0], FlipY(n[1]));
      Frame();
      return true;
    case K::Move:
      input.InjectMove(n[0], FlipY(n[1]));
      Frame();
      return true;
    case K::Release:
      input.InjectRelease(n[0], FlipY(n[1]));
      Frame();
      return true;
    case K::Tap:
      input.InjectPress(n[0], FlipY(n[1]));
      Frame();
      input.InjectRelease(n[0], FlipY(n[1]));
      Frame();
      return true;
    case K::Drag: {
      const float dt = std::max(runtime_.GetClock().DeltaTime(), 1.0f / 60.0f);
      const int steps = std::max(1, static_cast<int>(std::lround(n[4] / dt)));
      input.InjectPress(n[0], FlipY(n[1]));
      Frame();
      for (int i = 1; i <= steps; ++i) {
        const float t = static_cast<float>(i) / static_cast<float>(steps);
        input.InjectMove(n[0] + (n[2] - n[0]) * t, FlipY(n[1] + (n[3] - n[1]) * t));
        Frame();
      }
      input.InjectRelease(n[2], FlipY(n[3]));
      Frame();
      return true;
    }
    case K::Click:
      return Click(cmd.text, error);
    case K::Turn:
      return Turn(cmd.text, n[0], n.size() > 1 ? n[1] : kDefaultTurnSeconds, error);
    case K::Key:
      input.FeedKey({*engine::KeyFromName(cmd.text), cmd.isShift});
      Frame();
      return true;
    case K::Pad:
      input.FeedPadButton(*engine::PadButtonFromName(cmd.text));
      Frame();
      return true;
    case K::Dump:
      Dump();
      return true;
    case K::Screenshot:
      if (!runtime_.Screenshot(cmd.text)) {
        error = "cannot write screenshot '" + cmd.text + "'";
        return false;
      }
      return true;
    case K::Set:
      return runtime_.GetWorld().GetAutomation().RunControl(cmd.text, cmd.value, error);
    case K::Resize:
      return Resize(n[0], n[1], error);
    case K::Quit:
      isQuit_ = true;
      return true;
  }
  return true;
}

bool ScriptDriver::Resize(float width, float height, std::string& error) {
  constexpr float kMaxSide = 8192;
  const auto isSide = [](float v) { return v >= 1 && v <= kMaxSide && v == std::floor(v); };
  if (!isSide(width) || !isSide(height)) {
    error = "resize needs whole pixel sizes from 1 to 8192";
    return false;
  }
  runtime_.Resize(static_cast<int>(width), static_cast<int>(height));
  Frame();  // the frame on which the game lays itself out for the new shape
  return true;
}

bool ScriptDriver::Click(const std::string& path, std::string& error) {
  std::vector<engine::Button*> matches;
  for (engine::Button* b : runtime_.GetScene().FindAll<engine::Button>())
    if (b->IsActiveAndEnabled() && b->IsInteractable() && PathEndsWith(b->GetNode()->Path(), path))
      matches.push_back(b);
  if (matches.size() != 1) {
    error = matches.empty() ? "no active, interactable button '" + path + "'"
                            : std::to_string(matches.size()) + " buttons match '" + path + "'";
    return false;
  }
  auto* rect = matches[0]->GetNode()->GetComponent<engine::RectTransform>();
  if (!rect) {
    error = "button '" + path + "' has no rectangle";
    return false;
  }
  const auto corners = rect->ScreenCorners();
  if (!HasAreaOnScreen(corners, runtime_.ScreenWidth(), runtime_.ScreenHeight())) {
    // A press there would land on whatever lies under it, or on nothing.
    error = "button '" + path + "' has no area on screen";
    return false;
  }
  engine::Vec2 centre{0, 0};
  for (const auto& c : corners) centre = centre + c * 0.25f;
  auto& input = runtime_.GetInput();
  input.InjectPress(centre.x, centre.y);
  Frame();
  input.InjectRelease(centre.x, centre.y);
  Frame();
  return true;
}

bool ScriptDriver::Turn(const std::string& spin, float degrees, float seconds, std::string& error) {
  const auto grip = runtime_.GetWorld().GetAutomation().Locate(runtime_.GetScene(), "spin", spin);
  if (!grip) {
    error = "no spin '" + spin + "' in the loaded level";
    return false;
  }
  const engine::Vec2 arm = grip->grab - grip->centre;
  const float dt = std::max(runtime_.GetClock().DeltaTime(), 1.0f / 60.0f);
  const int steps = std::max(1, static_cast<int>(std::lround(seconds / dt)));
  auto pointAt = [&](float turned) {
    const float r = turned * engine::kDegToRad;
    return engine::Vec2{grip->centre.x + arm.x * std::cos(r) - arm.y * std::sin(r),
                        grip->centre.y + arm.x * std::sin(r) + arm.y * std::cos(r)};
  };
  auto& input = runtime_.GetInput();
  input.InjectPress(grip->grab.x, grip->grab.y);
  Frame();
  engine::Vec2 p = grip->grab;
  for (int i = 1; i <= steps; ++i) {
    p = pointAt(degrees * static_cast<float>(i) / static_cast<float>(steps));
    input.InjectMove(p.x, p.y);
    Frame();
  }
  input.InjectRelease(p.x, p.y);
  Frame();
  return true;
}

void ScriptDriver::Dump() {
  nlohmann::ordered_json j;
  j["time"] = runtime_.GetClock().TimeExact();
  j["frame"] = runtime_.GetClock().Frame();
  j["paused"] = runtime_.IsPaused();
  j["log"] = listLogLines_;
  listLogLines_.clear();
  // A dump acknowledges what it shows: the stored values are on disk first.
  runtime_.GetPrefs().Flush();
  j["prefs"] = runtime_.GetPrefs().ToJson();
  const engine::Automation& automation = runtime_.GetWorld().GetAutomation();
  for (const auto& [name, field] : automation.DumpFields()) {
    nlohmann::json value = field(runtime_.GetScene());
    if (!value.is_null() || automation.IsNullShown(name)) j[name] = std::move(value);
  }
  if (isPlacesShown_) j["places"] = Places(j.value("spins", nlohmann::ordered_json::array()));
  out_ << j.dump() << std::endl;
}

// Screen pixels from the top-left, as scripts' own coordinates: each active, interactable
// button's box [left, top, right, bottom] by path, and each spin's centre and grip.
nlohmann::ordered_json ScriptDriver::Places(const nlohmann::ordered_json& spins) {
  nlohmann::ordered_json buttons = nlohmann::ordered_json::object();
  for (engine::Button* b : runtime_.GetScene().FindAll<engine::Button>()) {
    if (!b->IsActiveAndEnabled() || !b->IsInteractable()) continue;
    const auto* rect = b->GetNode()->GetComponent<engine::RectTransform>();
    if (!rect) continue;
    const auto corners = rect->ScreenCorners();
    if (!HasAreaOnScreen(corners, runtime_.ScreenWidth(), runtime_.ScreenHeight())) continue;
    float left = corners[0].x, right = left, bottom = corners[0].y, top = bottom;
    for (const engine::Vec2& c : corners) {
      left = std::min(left, c.x);
      right = std::max(right, c.x);
      bottom = std::min(bottom, c.y);
      top = std::max(top, c.y);
    }
    buttons[b->GetNode()->Path()] = {left, FlipY(top), right, FlipY(bottom)};
  }
  nlohmann::ordered_json grips = nlohmann::ordered_json::object();
  const engine::Automation& automation = runtime_.GetWorld().GetAutomation();
  for (const auto& spin : spins) {
    const std::string name = spin.value("name", "");
    const auto grip = automation.Locate(runtime_.GetScene(), "spin", name);
    if (!grip) continue;
    grips[name] = {{"centre", {grip->centre.x, FlipY(grip->centre.y)}},
                   {"grab", {grip->grab.x, FlipY(grip->grab.y)}}};
  }
  return {{"buttons", std::move(buttons)}, {"spins", std::move(grips)}};
}

}  // namespace spinsight::app
