#pragma once
#include <memory>
#include <string>
#include <vector>

#include "app/options.h"
#include "engine/core/context.h"

namespace engine {
class AudioSystem;
class DataFolder;
class Display;
class HttpClient;
class Input;
class Log;
class PhysicsWorld;
class PrefsStore;
class Random;
class ResourceLoader;
class Scene;
class Settings;
class StringTable;
class SimulatedClock;
class Clock;
}  // namespace engine

namespace spinsight::app {

// The running game: every engine service, the scene, and the frame loop. Headless runs use
// the simulated clock and render only when a screenshot is asked for.
class Runtime {
 public:
  // Null with `error` set when the game cannot start (e.g. no display without --headless).
  [[nodiscard]] static std::unique_ptr<Runtime> Create(const Options& options, std::string& error);
  Runtime(const Runtime&) = delete;
  Runtime& operator=(const Runtime&) = delete;
  ~Runtime();

  // Loads the main scene; false when it does not load (the error is logged).
  bool Start();
  // One frame: input, hooks, tasks, tweens, audio, physics, rendering, destruction.
  void Frame();
  // The window's loop until the player closes it.
  int RunWindowed();
  [[nodiscard]] bool QuitRequested() const noexcept { return isQuitRequested_; }
  // Pauses (true) or resumes the app: every component's OnPause hook runs, once per change.
  // The window does it when it is minimised, hidden or loses focus, and back.
  void SetPaused(bool isPaused);
  [[nodiscard]] bool IsPaused() const noexcept { return isPaused_; }

  [[nodiscard]] bool Screenshot(const std::string& path);
  [[nodiscard]] engine::Scene& GetScene() noexcept { return *scene_; }
  [[nodiscard]] engine::Input& GetInput() noexcept { return *input_; }
  [[nodiscard]] engine::Clock& GetClock() noexcept { return *clock_; }
  [[nodiscard]] engine::Log& GetLog() noexcept { return *log_; }
  [[nodiscard]] engine::PrefsStore& GetPrefs() noexcept { return *prefs_; }
  [[nodiscard]] engine::EngineContext& Context() noexcept { return context_; }
  [[nodiscard]] int ScreenWidth() const noexcept { return screenWidth_; }
  [[nodiscard]] int ScreenHeight() const noexcept { return screenHeight_; }
  [[nodiscard]] bool IsHeadless() const noexcept { return isHeadless_; }
  // A new screen size, as a resized window gives; the game lays itself out again on the next
  // frame.
  void Resize(int width, int height);

 private:
  Runtime() = default;
  void Render();
  // Headless: runs every transfer in flight to its end before the frame goes on.
  void FinishTransfers();
  void ApplyPrefOverrides(const Options& options);
  void SyncScreenSize();

  bool isHeadless_ = false;
  bool isQuitRequested_ = false;
  bool isPaused_ = false;
  bool wasInBackground_ = false;
  int screenWidth_ = 720;
  int screenHeight_ = 1280;
  std::unique_ptr<engine::Log> log_;
  int logFileSink_ = 0;
  std::unique_ptr<engine::DataFolder> dataFolder_;
  std::unique_ptr<engine::Clock> clock_;
  std::unique_ptr<engine::PrefsStore> prefs_;
  std::unique_ptr<engine::Settings> settings_;
  std::unique_ptr<engine::Random> random_;
  std::unique_ptr<engine::ResourceLoader> resources_;
  std::unique_ptr<engine::Input> input_;
  std::unique_ptr<engine::Display> display_;
  std::unique_ptr<engine::AudioSystem> audio_;
  std::unique_ptr<engine::PhysicsWorld> physics_;
  std::unique_ptr<engine::HttpClient> http_;
  std::unique_ptr<engine::StringTable> strings_;
  engine::EngineContext context_;
  std::unique_ptr<engine::Scene> scene_;
};

// Where the game's authored data lives: next to the program when installed, else the
// source tree's data/ folder the program was built from.
[[nodiscard]] std::string FindGameData(const std::string& programPath);

}  // namespace spinsight::app
