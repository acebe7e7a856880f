#include "engine/world/world.h"

#include <algorithm>

#include "engine/assets/resource_loader.h"
#include "engine/audio/audio_system.h"
#include "engine/core/scene.h"
#include "engine/input/input.h"
#include "engine/physics/physics_world.h"
#include "engine/platform/automation.h"
#include "engine/platform/data_folder.h"
#include "engine/platform/http_client.h"
#include "engine/platform/link_opener.h"
#include "engine/platform/log.h"
#include "engine/platform/prefs_store.h"
#include "engine/platform/random.h"
#include "engine/platform/reachability.h"
#include "engine/platform/settings.h"
#include "engine/platform/sqlite_file_writer.h"
#include "engine/render/display.h"
#include "engine/render/frame_fingerprint.h"
#include "engine/render/null_renderer.h"
#include "engine/render/scene_render.h"
#include "engine/render/software_renderer.h"
#include "engine/time/clock.h"
#include "engine/time/task.h"
#include "engine/time/tween_manager.h"
#include "engine/ui/string_table.h"
#include "engine/world/engine_kinds.h"

namespace engine {

World::World(std::unique_ptr<Clock> clock, std::shared_ptr<const Kinds> kinds)
    : kinds_(kinds ? std::move(kinds) : EngineKinds()),
      log_(std::make_unique<Log>(false)),
      clock_(clock ? std::move(clock) : std::make_unique<SimulatedClock>()),
      input_(std::make_unique<Input>()),
      random_(std::make_unique<Random>()),
      dataFolder_(DataFolder::None()),
      settings_(std::make_unique<Settings>(log_.get())),
      prefs_(std::make_unique<PrefsStore>()),
      resources_(std::make_unique<ResourceLoader>(std::string{}, log_.get(), kinds_)),
      physics_(std::make_unique<PhysicsWorld>(log_.get())),
      audio_(std::make_unique<AudioSystem>(log_.get(), clock_.get())),
      http_(std::make_unique<HttpClient>(log_.get())),
      renderer_(std::make_unique<NullRenderer>()),
      links_(std::make_unique<LinkOpener>()),
      reachability_(std::make_unique<Reachability>()),
      automation_(std::make_unique<Automation>()),
      strings_(std::make_unique<StringTable>(log_.get())) {
  context_.clock = clock_.get();
  context_.log = log_.get();
  context_.prefs = prefs_.get();
  context_.resources = resources_.get();
  context_.input = input_.get();
  context_.physics = physics_.get();
  context_.renderer = renderer_.get();
  context_.audio = audio_.get();
  context_.random = random_.get();
  context_.settings = settings_.get();
  context_.http = http_.get();
  context_.dataFolder = dataFolder_.get();
  context_.links = links_.get();
  context_.reachability = reachability_.get();
  context_.automation = automation_.get();
  context_.strings = strings_.get();
  AddNetworkControl();
}

// `set network 0|1`: whether the network counts as reachable.
void World::AddNetworkControl() {
  automation_->AddControl("network", [this](std::string_view value, std::string& error) {
    if (value != "0" && value != "1") {
      error = "network takes 0 or 1";
      return false;
    }
    reachability_->SetOverride(value == "1");
    return true;
  });
}

World::~World() {
  scene_.reset();
  audio_->Close();
}

void World::Put(std::unique_ptr<Renderer> renderer) {
  renderer_ = std::move(renderer);
  context_.renderer = renderer_.get();
  lastFrame_.reset();
}
void World::Put(std::unique_ptr<PrefsStore> prefs) {
  prefs_ = std::move(prefs);
  context_.prefs = prefs_.get();
}
void World::Put(std::unique_ptr<Settings> settings) {
  settings_ = std::move(settings);
  context_.settings = settings_.get();
}
void World::UseKinds(std::shared_ptr<const Kinds> kinds) {
  kinds_ = std::move(kinds);
  resources_->UseKinds(kinds_);
}
void World::Put(std::unique_ptr<ResourceLoader> resources) {
  resources_ = std::move(resources);
  resources_->UseKinds(kinds_);
  context_.resources = resources_.get();
}
void World::Put(std::unique_ptr<Random> random) {
  random_ = std::move(random);
  context_.random = random_.get();
}
void World::Put(std::unique_ptr<DataFolder> dataFolder) {
  dataFolder_ = std::move(dataFolder);
  context_.dataFolder = dataFolder_.get();
  context_.links = links_.get();
  context_.reachability = reachability_.get();
  context_.automation = automation_.get();
  AddNetworkControl();
}
void World::Put(std::unique_ptr<PhysicsWorld> physics) {
  physics_ = std::move(physics);
  context_.physics = physics_.get();
}

Display& World::InstallDisplay(std::unique_ptr<Display> display) {
  display_ = std::move(display);
  context_.renderer = &display_->GetRenderer();
  renderer_.reset();
  isRenderWhenChanged_ = !display_->IsHeadless();
  lastFrame_.reset();
  return *display_;
}

Scene& World::GetScene() {
  if (!scene_) scene_.reset(new Scene(context_));
  return *scene_;
}

void World::RestartScene() {
  scene_.reset();
  lastFrame_.reset();
}

void World::Step() {
  Scene& scene = GetScene();
  clock_->Tick();
  if (display_) {
    if (!display_->PumpEvents(input_.get())) isQuitRequested_ = true;
    if (const bool inBackground = display_->IsInBackground(); inBackground != wasInBackground_) {
      wasInBackground_ = inBackground;
      SetPaused(inBackground);
    }
  }
  input_->BeginFrame();
  http_->Poll();
  if (isFinishingTransfers_) FinishTransfers();
  physics_->SyncAndStep();
  scene.Update();
  audio_->Update(clock_->TimeExact());
  changedPixels_ = 0;
  if (isRenderEveryFrame_ || isRenderWhenChanged_) {
    const std::vector<PixelBox> changed = FrameChanges();
    for (const PixelBox& box : changed) changedPixels_ += box.Area();
    if (isRenderEveryFrame_ || !changed.empty())
      RenderAndPresent(changed);
    else
      WaitWhileStill();
  }
  scene.EndFrame();
  sqlite_file::Writer::ReportEach();
}

EngineContext& NullContext() {
  thread_local World nullWorld;
  return nullWorld.Context();
}

// A transfer started by a handler meanwhile is waited for too.
void World::FinishTransfers() {
  constexpr double kWakeSeconds = 0.05;
  while (http_->IsInFlight()) {
    http_->WaitForActivity(kWakeSeconds);
    http_->Poll();
  }
}

void World::SetPaused(bool isPaused) {
  if (isPaused == isPaused_) return;
  isPaused_ = isPaused;
  log_->Info(isPaused ? "app paused" : "app resumed");
  GetScene().SetPaused(isPaused);
}

SoftwareRenderer* World::Software() const noexcept {
  return dynamic_cast<SoftwareRenderer*>(context_.renderer);
}

void World::RenderAndPresent(const std::vector<PixelBox>& changed) {
  if (SoftwareRenderer* software = Software()) {
    RenderWithin(*software, changed);
    softwareDraws_ = software->DrawCount();
  } else {
    Render();
  }
  if (display_) display_->Present(changed);
  ++presentCount_;
}

// Outside the changed boxes the pixels keep the last frame's, which are still right.
void World::RenderWithin(SoftwareRenderer& software, const std::vector<PixelBox>& changed) {
  const PixelBox whole{0, 0, software.ScreenWidth(), software.ScreenHeight()};
  if (changed.size() == 1 && changed.front() == whole) {
    Render();
    return;
  }
  RenderSceneWithin(GetScene(), software, context_.mainCamera, changed);
}

// The scene drawn into a fingerprint: far cheaper than pixels, and it sees every change a
// drawable shows (a moved node, a tint, new texture pixels, a resized screen). The pixels
// that may have changed since the last frame drawn: the whole screen when that frame is
// unknown, when the window must be repainted or a change was marked, when someone else drew
// on the software screen since, and (when anything changed) on any other renderer.
std::vector<PixelBox> World::FrameChanges() {
  constexpr std::size_t kMaxBoxes = 4;
  FrameFingerprint print(*context_.renderer);
  RenderScene(GetScene(), print, context_.mainCamera);
  auto record = std::make_unique<FrameRecord>(print.TakeRecord());
  const SoftwareRenderer* software = Software();
  const std::vector<PixelBox> whole{{0, 0, record->width, record->height}};
  const bool isWhole = !lastFrame_ || isMarkedChanged_ || (display_ && display_->NeedsRepaint()) ||
                       (software && software->DrawCount() != softwareDraws_);
  std::vector<PixelBox> changed = isWhole ? whole : DamageBetween(*lastFrame_, *record, kMaxBoxes);
  if (!software && !changed.empty()) changed = whole;
  lastFrame_ = std::move(record);
  isMarkedChanged_ = false;
  return changed;
}

// Nothing new to show: sleep instead of stepping again at once. Running tweens and tasks due
// soon wake on the next frame; otherwise the window waits for an event, at most a short beat
// so that every-frame hooks still see time pass (the real clock counts at most 0.1 s a frame).
void World::WaitWhileStill() {
  if (!display_ || display_->IsHeadless()) return;
  constexpr double kIdleBeat = 0.1;
  const double frame = 1.0 / std::max(1, display_->TargetFrameRate());
  double wait = kIdleBeat;
  if (scene_->Tweens().Count() > 0)
    wait = frame;
  else
    wait = std::clamp(scene_->Tasks().NextWakeTime() - clock_->TimeExact(), frame, kIdleBeat);
  display_->WaitForEvent(wait);
}

void World::Render() { RenderScene(GetScene(), *context_.renderer, context_.mainCamera); }

}  // namespace engine
