#pragma once
#include <memory>
#include <string>
#include <vector>

#include "app/frame_times.h"
#include "app/options.h"
#include "engine/core/context.h"
#include "engine/world/world.h"

namespace engine {
class Clock;
class Input;
class Log;
class PrefsStore;
class Scene;
}  // namespace engine

namespace spinsight::app {

// The running game: a World set up from the command line (its data folder, settings, window
// or headless screen, audio, preferences) and the game's main scene in it. Headless runs use
// the simulated clock and render only when a screenshot is asked for.
class Runtime {
 public:
  // Null with `error` set when the game cannot start (e.g. no display without --headless).
  [[nodiscard]] static std::unique_ptr<Runtime> Create(const Options& options, std::string& error);
  Runtime(const Runtime&) = delete;
  Runtime& operator=(const Runtime&) = delete;
  ~Runtime();

  // The game lasts as long as the process: what the process's end closes anyway (the sound
  // device, whose close waits for its buffers to drain) is left to it.
  void EndWithProcess();
  // Loads the main scene; false when it does not load (the error is logged).
  bool Start();
  // One frame: World::Step().
  void Frame();
  // The window's loop until the player closes it.
  int RunWindowed();
  [[nodiscard]] bool QuitRequested() const noexcept { return world_->QuitRequested(); }
  // Pauses (true) or resumes the app: every component's OnPause hook runs, once per change.
  // The window does it when it is minimised, hidden or loses focus, and back.
  void SetPaused(bool isPaused) { world_->SetPaused(isPaused); }
  [[nodiscard]] bool IsPaused() const noexcept { return world_->IsPaused(); }

  [[nodiscard]] bool Screenshot(const std::string& path);
  [[nodiscard]] engine::World& GetWorld() noexcept { return *world_; }
  [[nodiscard]] engine::Scene& GetScene() noexcept { return world_->GetScene(); }
  [[nodiscard]] engine::Input& GetInput() noexcept { return world_->GetInput(); }
  [[nodiscard]] engine::Clock& GetClock() noexcept { return world_->GetClock(); }
  [[nodiscard]] engine::Log& GetLog() noexcept { return world_->GetLog(); }
  [[nodiscard]] engine::PrefsStore& GetPrefs() noexcept { return world_->GetPrefs(); }
  [[nodiscard]] engine::EngineContext& Context() noexcept { return world_->Context(); }
  // The screen as the renderer has it now: a resized window changes it.
  [[nodiscard]] int ScreenWidth() const noexcept;
  [[nodiscard]] int ScreenHeight() const noexcept;
  [[nodiscard]] bool IsHeadless() const noexcept { return isHeadless_; }
  // A new screen size, as a resized window gives; the game lays itself out again on the next
  // frame.
  void Resize(int width, int height);

 private:
  Runtime() = default;
  void ApplyPrefOverrides(const Options& options);

  bool isHeadless_ = false;
  std::unique_ptr<engine::World> world_;
  std::unique_ptr<FrameTimes> frameTimes_;
};

// Where the game's authored data lives: next to the program when installed, else the
// source tree's data/ folder the program was built from.
[[nodiscard]] std::string FindGameData(const std::string& programPath);

}  // namespace spinsight::app
