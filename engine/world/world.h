#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/context.h"
#include "engine/time/clock.h"

namespace engine {

class AudioSystem;
class Automation;
class DataFolder;
class Display;
struct FrameRecord;
class HttpClient;
class Input;
class LinkOpener;
class Log;
class PhysicsWorld;
struct PixelBox;
class PrefsStore;
class Random;
class Reachability;
class Renderer;
class ResourceLoader;
struct Kinds;
class Scene;
class Settings;
class SoftwareRenderer;
class StringTable;

// One running game: every engine service, the scene, and the frame step. Each service exists
// from construction as its null object, which does nothing harmful: a silent log, the
// simulated clock (1/60 s a frame), an in-memory preferences store, empty settings, audio that
// keeps time without a device until opened, physics with no colliders, a renderer that draws
// nothing on a 720 x 1280 screen, an HTTP client with no transfers, a resource loader over an
// empty data root, no data folder, a link opener that only logs, the real reachability check,
// an automation table holding only the `network` control (which overrides that check), and a
// string table with no texts (a text key shows as itself).
// Install() puts a real one in its place; do that before the scene is first reached, since
// components keep the services they were created with.
//
// Step() is one frame, always in this order:
//   1. clock tick          one tick of the game clock
//   2. input               the window's events (with a display; a window gone to the
//                          background pauses the app, back in front resumes it), then
//                          Input::BeginFrame()
//   3. HTTP poll           finished transfers call back before any hook sees the frame (when
//                          finishing transfers, every transfer in flight runs to its end here)
//   4. physics step        colliders synced from their nodes, the Box2D world stepped
//   5. scene update        before-first-frame hooks, every-frame hooks (creation order),
//                          timed tasks, tweens
//   6. audio update        voices that ended are let go, on the same clock
//   7. rendering           when rendering every frame (SetRenderEveryFrame), or in a window
//                          when the frame looks different from the last one presented;
//                          the software renderer draws and presents only the pixels that
//                          changed; a window with nothing to show sleeps here until an
//                          event, the next frame (tweens running, a task due) or a short
//                          idle beat
//   8. destruction         what was destroyed during the frame goes (deferred to here)
//   9. stores              where stores commit on this thread (the browser), what the frame
//                          changed is committed
class World {
 public:
  // `clock` null: the simulated clock; `kinds` null: the engine's kinds (EngineKinds()).
  explicit World(std::unique_ptr<Clock> clock = nullptr,
                 std::shared_ptr<const Kinds> kinds = nullptr);
  World(const World&) = delete;
  World& operator=(const World&) = delete;
  // The scene goes first, so its components still reach every service.
  ~World();

  [[nodiscard]] Log& GetLog() const noexcept { return *log_; }
  [[nodiscard]] Clock& GetClock() const noexcept { return *clock_; }
  [[nodiscard]] Input& GetInput() const noexcept { return *input_; }
  [[nodiscard]] PhysicsWorld& GetPhysics() const noexcept { return *physics_; }
  [[nodiscard]] Renderer& GetRenderer() const noexcept { return *context_.renderer; }
  [[nodiscard]] AudioSystem& GetAudio() const noexcept { return *audio_; }
  [[nodiscard]] HttpClient& GetHttp() const noexcept { return *http_; }
  [[nodiscard]] PrefsStore& GetPrefs() const noexcept { return *prefs_; }
  [[nodiscard]] Settings& GetSettings() const noexcept { return *settings_; }
  [[nodiscard]] ResourceLoader& GetResources() const noexcept { return *resources_; }
  [[nodiscard]] Random& GetRandom() const noexcept { return *random_; }
  [[nodiscard]] DataFolder& GetDataFolder() const noexcept { return *dataFolder_; }
  [[nodiscard]] LinkOpener& GetLinks() const noexcept { return *links_; }
  [[nodiscard]] Reachability& GetReachability() const noexcept { return *reachability_; }
  [[nodiscard]] Automation& GetAutomation() const noexcept { return *automation_; }
  [[nodiscard]] StringTable& GetStrings() const noexcept { return *strings_; }
  // What templates of this world may name: the engine's kinds (EngineKinds()) unless given
  // others, shared read-only. The resource loader installed in the world uses them too.
  [[nodiscard]] const Kinds& GetKinds() const noexcept { return *kinds_; }
  void UseKinds(std::shared_ptr<const Kinds> kinds);
  // Null without a display.
  [[nodiscard]] Display* GetDisplay() const noexcept { return display_.get(); }
  [[nodiscard]] EngineContext& Context() noexcept { return context_; }

  // Replaces the service T derives from (a renderer, preferences store, settings, resource
  // loader, random source, data folder or physics world) and hands the new one back.
  template <class T>
  T& Install(std::unique_ptr<T> service) {
    T& installed = *service;
    Put(std::move(service));
    return installed;
  }
  // The window (or its headless stand-in): its renderer becomes the world's, its events feed
  // the input, and a window is rendered and presented whenever its frame changed.
  Display& InstallDisplay(std::unique_ptr<Display> display);

  // Made on first use, with the services installed by then.
  [[nodiscard]] Scene& GetScene();
  // Destroys the scene (every component's destroyed hook runs); the next GetScene() makes a
  // fresh one over the same services, as the next run of the game would find them.
  void RestartScene();

  // One frame, in the order written above.
  void Step();
  // Draws the whole scene through the main camera now (a screenshot wants the current frame).
  void Render();
  void SetRenderEveryFrame(bool isEveryFrame) noexcept { isRenderEveryFrame_ = isEveryFrame; }
  // Renders and presents a frame only when it would look different from the last one
  // presented (or the window must be repainted, or MarkChanged was called). On by
  // InstallDisplay for a window.
  void SetRenderWhenChanged(bool isWhenChanged) noexcept { isRenderWhenChanged_ = isWhenChanged; }
  // The next frame is rendered and presented even if it looks the same.
  void MarkChanged() noexcept { isMarkedChanged_ = true; }
  // Frames Step() has rendered and presented.
  [[nodiscard]] std::uint64_t PresentCount() const noexcept { return presentCount_; }
  // Screen pixels the last Step() found changed and drew again; 0 when it looked the same
  // (or did not render).
  [[nodiscard]] std::int64_t ChangedPixels() const noexcept { return changedPixels_; }
  // The player closed the window.
  [[nodiscard]] bool QuitRequested() const noexcept { return isQuitRequested_; }
  // Pauses (true) or resumes the app: every component's OnPause hook runs, once per change,
  // with one log line.
  void SetPaused(bool isPaused);
  [[nodiscard]] bool IsPaused() const noexcept { return isPaused_; }
  // Holds each frame until every HTTP transfer in flight has ended (each ends by its own
  // timeout at the latest), so that answers land on the same frame in every run of the
  // simulated clock. Off by default.
  void SetFinishingTransfers(bool isFinishing) noexcept { isFinishingTransfers_ = isFinishing; }

 private:
  void AddNetworkControl();
  void Put(std::unique_ptr<Renderer> renderer);
  void Put(std::unique_ptr<PrefsStore> prefs);
  void Put(std::unique_ptr<Settings> settings);
  void Put(std::unique_ptr<ResourceLoader> resources);
  void Put(std::unique_ptr<Random> random);
  void Put(std::unique_ptr<DataFolder> dataFolder);
  void Put(std::unique_ptr<PhysicsWorld> physics);
  void FinishTransfers();
  void RenderAndPresent(const std::vector<PixelBox>& changed);
  [[nodiscard]] std::vector<PixelBox> FrameChanges();
  void RenderWithin(SoftwareRenderer& software, const std::vector<PixelBox>& changed);
  [[nodiscard]] SoftwareRenderer* Software() const noexcept;
  void WaitWhileStill();

  std::shared_ptr<const Kinds> kinds_;
  std::unique_ptr<Log> log_;
  std::unique_ptr<Clock> clock_;
  std::unique_ptr<Input> input_;
  std::unique_ptr<Random> random_;
  std::unique_ptr<DataFolder> dataFolder_;
  std::unique_ptr<Settings> settings_;
  std::unique_ptr<PrefsStore> prefs_;
  std::unique_ptr<ResourceLoader> resources_;
  std::unique_ptr<PhysicsWorld> physics_;
  std::unique_ptr<AudioSystem> audio_;
  std::unique_ptr<HttpClient> http_;
  std::unique_ptr<Renderer> renderer_;
  std::unique_ptr<LinkOpener> links_;
  std::unique_ptr<Reachability> reachability_;
  std::unique_ptr<Automation> automation_;
  std::unique_ptr<StringTable> strings_;
  std::unique_ptr<Display> display_;
  EngineContext context_;
  std::unique_ptr<Scene> scene_;

  bool isRenderEveryFrame_ = false;
  bool isRenderWhenChanged_ = false;
  bool isMarkedChanged_ = false;
  // What the last frame drawn by Step() drew, and the software renderer's draw count after
  // it: while nothing else drew, its pixels are still that frame's.
  std::unique_ptr<FrameRecord> lastFrame_;
  std::uint64_t softwareDraws_ = 0;
  std::uint64_t presentCount_ = 0;
  std::int64_t changedPixels_ = 0;
  bool isQuitRequested_ = false;
  bool isPaused_ = false;
  bool wasInBackground_ = false;
  bool isFinishingTransfers_ = false;
};

}  // namespace engine
