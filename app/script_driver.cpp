/*
 * Plays a parsed script against the running game, each command as a coroutine that yields once for
 * every frame it needs. Begin loads the list; Step resumes the current command, runs one game
 * frame when it yields, and goes on to the next command when it finishes. Pointer gestures are
 * first planned as a Stroke in y-up pixels, then injected one point per frame. A failing command
 * leaves its reason in error_, which Step prints with the script line before ending with exit code
 * 2. Log lines gather in listLogLines_ through a sink until a dump writes them out.
 */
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

// Used when `turn` gives only its angle. At 60 frames a second it makes 18 moves.
constexpr float kDefaultTurnSeconds = 0.3f;
// As the window's minimise and restore do.
constexpr const char* kPausedControl = "app.paused";
// Dumps then say where buttons and spins lie on screen, for drivers that send real input.
constexpr const char* kPlacesControl = "dump.places";

// Matches whole path segments: "Play" fits "Menu/Play" but not "Menu/BigPlay", because the
// character before the suffix must be a slash.
bool PathEndsWith(const std::string& path, const std::string& suffix) {
  if (path == suffix) return true;
  // The strict size test comes first, so the index of the character before the suffix cannot fall
  // below 0.
  return path.size() > suffix.size() && path.compare(path.size() - suffix.size(), suffix.size(), suffix) == 0 &&
         path[path.size() - suffix.size() - 1] == '/';
}

// The axis-aligned box around a rectangle's screen corners (y up).
struct Bounds {
  float left, right, bottom, top;
};

Bounds BoundsOf(const std::array<engine::Vec2, 4>& corners) {
  // Starts from a real corner, not from zeros, which would stretch the box to take in the screen's
  // origin.
  Bounds b{corners[0].x, corners[0].x, corners[0].y, corners[0].y};
  for (const engine::Vec2& c : corners) {
    b.left = std::min(b.left, c.x);
    b.right = std::max(b.right, c.x);
    b.bottom = std::min(b.bottom, c.y);
    b.top = std::max(b.top, c.y);
  }
  return b;
}

// False for a rectangle shrunk to nothing (scale 0) or lying wholly off the screen.
bool HasAreaOnScreen(const std::array<engine::Vec2, 4>& corners, int screenWidth, int screenHeight) {
  // The shoelace sum gives twice the signed area, and its sign depends on which way round the
  // corners run. A 10 by 4 rectangle sums to 80 or -80, hence fabs and the half: 40.
  float area = 0;
  for (std::size_t i = 0; i < corners.size(); ++i) {
    const engine::Vec2& a = corners[i];
    const engine::Vec2& b = corners[(i + 1) % corners.size()];
    area += a.x * b.y - b.x * a.y;
  }
  // Less than one square pixel counts as nothing.
  if (std::fabs(area) * 0.5f < 1.0f) return false;
  const Bounds b = BoundsOf(corners);
  // Strict comparisons: a box that only touches a screen edge, such as one with right at 0, is off
  // the screen.
  return b.right > 0 && b.top > 0 && b.left < static_cast<float>(screenWidth) &&
         b.bottom < static_cast<float>(screenHeight);
}

}  // namespace

ScriptDriver::ScriptDriver(Runtime& runtime, std::ostream& out, std::ostream& err)
    : runtime_(runtime), out_(out), err_(err) {
  // The sink and both controls capture `this`, so the destructor has to take them out again. Each
  // line is copied, as a string_view does not own its text.
  logSink_ = runtime_.GetLog().AddSink(
      [this](engine::Log::Level, std::string_view line) { listLogLines_.emplace_back(line); });
  runtime_.GetWorld().GetAutomation().AddControl(
      kPausedControl, [this](std::string_view value, std::string& error) {
        // Only the exact texts 0 and 1 pass; anything else, "true" included, leaves the pause
        // state as it was.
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

// Reaches back into the runtime, which therefore has to outlive the driver.
ScriptDriver::~ScriptDriver() {
  runtime_.GetWorld().GetAutomation().RemoveControl(kPlacesControl);
  runtime_.GetWorld().GetAutomation().RemoveControl(kPausedControl);
  runtime_.GetLog().RemoveSink(logSink_);
}

int ScriptDriver::Run(const std::vector<ScriptCommand>& commands) {
  Begin(commands);
  // Step runs the game frame itself, so the loop needs no body.
  while (Step()) {
  }
  return exitCode_;
}

void ScriptDriver::Begin(std::vector<ScriptCommand> commands) {
  // The list is kept here because a running command holds a reference to its entry across frames;
  // it must not change while a command is under way.
  listCommand_ = std::move(commands);
  nextCommand_ = 0;
  current_.reset();
  isEnded_ = false;
  exitCode_ = 0;
}

// Loops until a command asks for a frame, so commands that need none run on within the same call.
// For `dump`, `set`, `tap`, one Step does the dump, the set and the tap's press frame.
bool ScriptDriver::Step() {
  for (;;) {
    if (isEnded_) return false;
    if (!current_) {
      // Looked at only between commands. A stroke already begun still plays to its release, while
      // `wait` and `frames` watch for the runtime's quit request themselves.
      if (nextCommand_ >= listCommand_.size() || isQuit_ || runtime_.QuitRequested()) {
        isEnded_ = true;
        return false;
      }
      error_.clear();
      // The index moves on before the command runs, which is why the error message below looks one
      // entry back.
      current_.emplace(Execute(listCommand_[nextCommand_++]));
    }
    // The command injects its input before yielding, so the frame that follows is the one that
    // sees it.
    if (current_->Resume()) {
      Frame();
      return true;
    }
    // Read before the reset, which destroys the run and its result with it.
    const bool isSuccess = current_->IsSuccess();
    current_.reset();
    if (!isSuccess) {
      err_ << "line " << listCommand_[nextCommand_ - 1].line << ": " << error_ << std::endl;
      exitCode_ = 2;
      isEnded_ = true;
      return false;
    }
  }
}

void ScriptDriver::Frame() { runtime_.Frame(); }

// Works in both directions: on a screen 720 high, 100 becomes 620 and 620 becomes 100. The height
// is read at each call, so points converted after a resize use the new one.
float ScriptDriver::FlipY(float topLeftY) const {
  return static_cast<float>(runtime_.ScreenHeight()) - topLeftY;
}

// A coroutine, so `cmd` must stay alive until it finishes. Each case reads `numbers` by position
// and needs as many as its kind uses.
CommandRun ScriptDriver::Execute(const ScriptCommand& cmd) {
  using K = ScriptCommand::Kind;
  auto& input = runtime_.GetInput();
  const auto& n = cmd.numbers;
  switch (cmd.kind) {
    case K::Wait: {
      // The small tolerance in the loop keeps rounding in the summed frame times from costing an
      // extra frame. A wait of 0 runs no frame.
      const double end = runtime_.GetClock().TimeExact() + n[0];
      while (runtime_.GetClock().TimeExact() + 1e-9 < end && !runtime_.QuitRequested()) co_yield kFrame;
      co_return true;
    }
    case K::Frames:
      // However long they take: a run that must see one frame whatever the clock says.
      for (int i = 0; i < static_cast<int>(n[0]) && !runtime_.QuitRequested(); ++i) co_yield kFrame;
      co_return true;
    case K::Press:
      input.InjectPress(n[0], FlipY(n[1]));
      co_yield kFrame;
      co_return true;
    case K::Move:
      input.InjectMove(n[0], FlipY(n[1]));
      co_yield kFrame;
      co_return true;
    case K::Release:
      input.InjectRelease(n[0], FlipY(n[1]));
      co_yield kFrame;
      co_return true;
    case K::Tap:
    case K::Drag:
    case K::Click:
    case K::Turn: {
      // Planning comes before the press, so a command that fails here has not left the pointer
      // down.
      const std::optional<Stroke> stroke = PlanStroke(cmd);
      if (!stroke) co_return false;
      // The press, each move and the release get a frame each: a tap takes 2 frames, a drag with
      // 18 moves takes 20.
      input.InjectPress(stroke->from.x, stroke->from.y);
      co_yield kFrame;
      for (const engine::Vec2& p : stroke->listMove) {
        input.InjectMove(p.x, p.y);
        co_yield kFrame;
      }
      input.InjectRelease(stroke->to.x, stroke->to.y);
      co_yield kFrame;
      co_return true;
    }
    case K::Key:
      input.FeedKey({*engine::KeyFromName(cmd.text), cmd.isShift});
      co_yield kFrame;
      co_return true;
    case K::Pad:
      input.FeedPadButton(*engine::PadButtonFromName(cmd.text));
      co_yield kFrame;
      co_return true;
    case K::Dump:
      Dump();
      co_return true;
    case K::Screenshot:
      if (!runtime_.Screenshot(cmd.text)) {
        error_ = "cannot write screenshot '" + cmd.text + "'";
        co_return false;
      }
      co_return true;
    case K::Set:
      // Yields no frame, so the game first runs with the new value in the next command that takes
      // one.
      co_return runtime_.GetWorld().GetAutomation().RunControl(cmd.text, cmd.value, error_);
    case K::Resize:
      if (!IsScreenSize(n[0], n[1])) co_return false;
      runtime_.Resize(static_cast<int>(n[0]), static_cast<int>(n[1]));
      co_yield kFrame;  // the frame on which the game lays itself out for the new shape
      co_return true;
    case K::Quit:
      // Finishes as a success; Step then sees the flag and ends the script before the next
      // command, with the exit code still 0.
      isQuit_ = true;
      co_return true;
  }
  co_return true;
}

// Every point is worked out before the first frame, as the script's screen stands then.
std::optional<ScriptDriver::Stroke> ScriptDriver::PlanStroke(const ScriptCommand& cmd) {
  using K = ScriptCommand::Kind;
  const auto& n = cmd.numbers;
  switch (cmd.kind) {
    case K::Tap: {
      const engine::Vec2 at{n[0], FlipY(n[1])};
      return Stroke{at, {}, at};
    }
    case K::Drag: {
      // The floor of 1/60 avoids dividing by a zero delta and caps the plan at 60 moves per second
      // of gesture.
      const float dt = std::max(runtime_.GetClock().DeltaTime(), 1.0f / 60.0f);
      // A 0.3 s drag gets 18 steps at a delta of 1/60 and 6 at 0.05. A time of 0 still gets one
      // step, straight to the end.
      const int steps = std::max(1, static_cast<int>(std::lround(n[4] / dt)));
      Stroke stroke{{n[0], FlipY(n[1])}, {}, {n[2], FlipY(n[3])}};
      for (int i = 1; i <= steps; ++i) {
        const float t = static_cast<float>(i) / static_cast<float>(steps);
        // Interpolates in the script's y-down pixels and flips afterwards. The last step has t =
        // 1, so the pointer is already at the end point when it is released.
        stroke.listMove.push_back({n[0] + (n[2] - n[0]) * t, FlipY(n[1] + (n[3] - n[1]) * t)});
      }
      return stroke;
    }
    case K::Click: {
      const std::optional<engine::Vec2> centre = ButtonCentre(cmd.text);
      if (!centre) return std::nullopt;
      return Stroke{*centre, {}, *centre};
    }
    case K::Turn:
      return TurnStroke(cmd.text, n[0], n.size() > 1 ? n[1] : kDefaultTurnSeconds);
    default:
      return std::nullopt;
  }
}

bool ScriptDriver::IsScreenSize(float width, float height) {
  constexpr float kMaxSide = 8192;
  // A fraction such as 1280.5 fails the floor test, and NaN fails the first comparison. Passing
  // makes the casts to int in Execute exact.
  const auto isSide = [](float v) { return v >= 1 && v <= kMaxSide && v == std::floor(v); };
  if (isSide(width) && isSide(height)) return true;
  error_ = "resize needs whole pixel sizes from 1 to 8192";
  return false;
}

// Demands exactly one match instead of taking the first; a longer path, such as "Shop/Close" for
// "Close", tells namesakes apart. Inactive or non-interactable buttons do not count.
std::optional<engine::Vec2> ScriptDriver::ButtonCentre(const std::string& path) {
  std::vector<engine::Button*> matches;
  for (engine::Button* b : runtime_.GetScene().FindAll<engine::Button>())
    if (b->IsActiveAndEnabled() && b->IsInteractable() && PathEndsWith(b->GetNode()->Path(), path))
      matches.push_back(b);
  if (matches.size() != 1) {
    error_ = matches.empty() ? "no active, interactable button '" + path + "'"
                             : std::to_string(matches.size()) + " buttons match '" + path + "'";
    return std::nullopt;
  }
  auto* rect = matches[0]->GetNode()->GetComponent<engine::RectTransform>();
  if (!rect) {
    error_ = "button '" + path + "' has no rectangle";
    return std::nullopt;
  }
  const auto corners = rect->ScreenCorners();
  if (!HasAreaOnScreen(corners, runtime_.ScreenWidth(), runtime_.ScreenHeight())) {
    // A press there would land on whatever lies under it, or on nothing.
    error_ = "button '" + path + "' has no area on screen";
    return std::nullopt;
  }
  // The mean of the four corners is the middle of a rotated rectangle too.
  engine::Vec2 centre{0, 0};
  for (const auto& c : corners) centre = centre + c * 0.25f;
  return centre;
}

std::optional<ScriptDriver::Stroke> ScriptDriver::TurnStroke(const std::string& spin, float degrees,
                                                             float seconds) {
  const auto grip = runtime_.GetWorld().GetAutomation().Locate(runtime_.GetScene(), "spin", spin);
  if (!grip) {
    error_ = "no spin '" + spin + "' in the loaded level";
    return std::nullopt;
  }
  // The grab point relative to the centre; rotating this arm keeps the pointer at a constant
  // distance from the centre.
  const engine::Vec2 arm = grip->grab - grip->centre;
  const float dt = std::max(runtime_.GetClock().DeltaTime(), 1.0f / 60.0f);
  const int steps = std::max(1, static_cast<int>(std::lround(seconds / dt)));
  // Plain 2D rotation with y up, so positive degrees turn counter-clockwise: an arm of (50, 0)
  // turned by 90 becomes (0, 50).
  auto pointAt = [&](float turned) {
    const float r = turned * engine::kDegToRad;
    return engine::Vec2{grip->centre.x + arm.x * std::cos(r) - arm.y * std::sin(r),
                        grip->centre.y + arm.x * std::sin(r) + arm.y * std::cos(r)};
  };
  Stroke stroke{grip->grab, {}, grip->grab};
  // Each angle is a share of the whole turn, so rounding does not build up: 90 degrees in 18 steps
  // goes 5, 10, 15 and so on. Turns beyond 360 simply go round again.
  for (int i = 1; i <= steps; ++i)
    stroke.listMove.push_back(pointAt(degrees * static_cast<float>(i) / static_cast<float>(steps)));
  // At least one step is planned, so back() has an element to return.
  stroke.to = stroke.listMove.back();
  return stroke;
}

void ScriptDriver::Dump() {
  nlohmann::ordered_json j;
  j["time"] = runtime_.GetClock().TimeExact();
  j["frame"] = runtime_.GetClock().Frame();
  j["paused"] = runtime_.IsPaused();
  j["log"] = listLogLines_;
  // Cleared once copied, so each log line appears in one dump only.
  listLogLines_.clear();
  // A dump acknowledges what it shows: the stored values are on disk first.
  runtime_.GetPrefs().Flush();
  j["prefs"] = runtime_.GetPrefs().ToJson();
  const engine::Automation& automation = runtime_.GetWorld().GetAutomation();
  for (const auto& [name, field] : automation.DumpFields()) {
    nlohmann::json value = field(runtime_.GetScene());
    if (!value.is_null() || automation.IsNullShown(name)) j[name] = std::move(value);
  }
  // Has to follow the loop above, which is what puts "spins" into the dump; without that field an
  // empty list is used.
  if (isPlacesShown_) j["places"] = Places(j.value("spins", nlohmann::ordered_json::array()));
  // dump() without an indent keeps the JSON on one line, and endl flushes it so that a waiting
  // reader gets it at once.
  out_ << j.dump() << std::endl;
}

// Screen pixels from the top-left, as scripts' own coordinates: each active, interactable
// button's box [left, top, right, bottom] by path, and each spin's centre and grip.
nlohmann::ordered_json ScriptDriver::Places(const nlohmann::ordered_json& spins) {
  nlohmann::ordered_json buttons = nlohmann::ordered_json::object();
  for (engine::Button* b : runtime_.GetScene().FindAll<engine::Button>()) {
    // These tests and the area test below are the ones ButtonCentre applies, so a button `click`
    // would refuse for them is not listed.
    if (!b->IsActiveAndEnabled() || !b->IsInteractable()) continue;
    const auto* rect = b->GetNode()->GetComponent<engine::RectTransform>();
    if (!rect) continue;
    const auto corners = rect->ScreenCorners();
    if (!HasAreaOnScreen(corners, runtime_.ScreenWidth(), runtime_.ScreenHeight())) continue;
    const Bounds box = BoundsOf(corners);
    // With y up the box's top is its larger y, and flipping makes it the smaller: 620 on a screen
    // 720 high is written as 100.
    buttons[b->GetNode()->Path()] = {box.left, FlipY(box.top), box.right, FlipY(box.bottom)};
  }
  nlohmann::ordered_json grips = nlohmann::ordered_json::object();
  const engine::Automation& automation = runtime_.GetWorld().GetAutomation();
  for (const auto& spin : spins) {
    const std::string name = spin.value("name", "");
    const auto grip = automation.Locate(runtime_.GetScene(), "spin", name);
    // A spin that cannot be located is left out here, whereas `turn` fails on it.
    if (!grip) continue;
    grips[name] = {{"centre", {grip->centre.x, FlipY(grip->centre.y)}},
                   {"grab", {grip->grab.x, FlipY(grip->grab.y)}}};
  }
  return {{"buttons", std::move(buttons)}, {"spins", std::move(grips)}};
}

}  // namespace spinsight::app
