#include "app/runtime.h"

#include <charconv>
#include <filesystem>

#include "engine/assets/resource_loader.h"
#include "engine/audio/audio_system.h"
#include "engine/core/scene.h"
#include "engine/input/input.h"
#include "engine/physics/physics_world.h"
#include "engine/platform/data_folder.h"
#include "engine/platform/http_client.h"
#include "engine/platform/link_opener.h"
#include "engine/platform/log.h"
#include "engine/platform/preferred_locales.h"
#include "engine/platform/prefs_store.h"
#include "engine/platform/random.h"
#include "engine/platform/settings.h"
#include "engine/render/camera.h"
#include "engine/render/display.h"
#include "engine/render/renderer.h"
#include "engine/render/scene_render.h"
#include "engine/time/clock.h"
#include "engine/ui/string_table.h"
#include "game/section_settings.h"
#include "ui/language.h"

#ifndef SPINSIGHT_DEFAULT_DATA
#define SPINSIGHT_DEFAULT_DATA "data"
#endif

namespace spinsight::app {

namespace {
constexpr const char* kMainScene = "Scenes/main";
}

std::string FindGameData(const std::string& programPath) {
  namespace fs = std::filesystem;
  std::error_code ec;
  const fs::path exeDir = fs::weakly_canonical(fs::path(programPath), ec).parent_path();
  for (const fs::path& candidate : {exeDir / "data", exeDir / ".." / "share" / "spinsight" / "data"})
    if (fs::is_directory(candidate / "scenes", ec)) return candidate.string();
  return SPINSIGHT_DEFAULT_DATA;
}

std::unique_ptr<Runtime> Runtime::Create(const Options& options, std::string& error) {
  std::unique_ptr<Runtime> rt(new Runtime());
  rt->isHeadless_ = options.headless;
  rt->log_ = std::make_unique<engine::Log>();

  rt->dataFolder_ = std::make_unique<engine::DataFolder>(
      options.dataDir.empty() ? engine::DataFolder::DefaultRoot() : std::filesystem::path(options.dataDir),
      rt->log_.get());
  if (rt->dataFolder_->IsUsable())
    rt->logFileSink_ = rt->log_->AddFileSink(rt->dataFolder_->Path("spinsight.log"));

  if (rt->isHeadless_)
    rt->clock_ = std::make_unique<engine::SimulatedClock>(1.0 / 60.0);
  else
    rt->clock_ = std::make_unique<engine::RealClock>();

  const std::string gameData = FindGameData(options.programPath);
  rt->settings_ = std::make_unique<engine::Settings>(rt->log_.get());
  rt->settings_->LoadFolder(std::filesystem::path(gameData) / "settings");
  for (const auto& [key, value] : options.settings) rt->settings_->Set(key, value);

  rt->random_ = std::make_unique<engine::Random>(options.seed.value_or(std::random_device{}()));
  rt->input_ = std::make_unique<engine::Input>();
  rt->input_->SetInjectedAsTouch(false);

  engine::DisplayOptions display;
  display.isHeadless = rt->isHeadless_;
  display.title = rt->settings_->GetString("window_title", "Spinsight");
  if (options.width > 0 && options.height > 0) {
    display.screenWidth = options.width;
    display.screenHeight = options.height;
  }
  rt->display_ = engine::Display::Open(display, *rt->log_, error);
  if (!rt->display_) return nullptr;
  rt->SyncScreenSize();

  rt->audio_ = std::make_unique<engine::AudioSystem>(rt->log_.get(), rt->clock_.get());
  const engine::AudioMode audio = !rt->isHeadless_ ? engine::AudioMode::Device
                                  : options.sound    ? engine::AudioMode::Paced
                                                     : engine::AudioMode::Headless;
  rt->audio_->Open(audio);

  rt->prefs_ = std::make_unique<engine::PrefsStore>(rt->dataFolder_->Path("prefs.db"), rt->log_.get());
  rt->ApplyPrefOverrides(options);
  spinsight::SectionSettings::Bind(rt->prefs_.get());

  rt->resources_ = std::make_unique<engine::ResourceLoader>(gameData, rt->log_.get());
  rt->strings_ = std::make_unique<engine::StringTable>(rt->log_.get());
  rt->strings_->LoadFolder(std::filesystem::path(gameData) / "locale");
  // Headless runs leave the system's locales out, so a script gives the same dumps anywhere.
  rt->strings_->SetLanguage(spinsight::language::Choose(
      *rt->strings_, rt->settings_.get(), rt->prefs_.get(),
      rt->isHeadless_ ? std::vector<std::string>{} : engine::PreferredLocales()));
  rt->physics_ = std::make_unique<engine::PhysicsWorld>(rt->log_.get());
  rt->http_ = std::make_unique<engine::HttpClient>(rt->log_.get());
  // Only the player's window hands links to the system; headless runs log them.
  engine::LinkOpener::SetLaunching(!rt->isHeadless_);

  auto& c = rt->context_;
  c.clock = rt->clock_.get();
  c.log = rt->log_.get();
  c.prefs = rt->prefs_.get();
  c.resources = rt->resources_.get();
  c.input = rt->input_.get();
  c.physics = rt->physics_.get();
  c.renderer = &rt->display_->GetRenderer();
  c.audio = rt->audio_.get();
  c.random = rt->random_.get();
  c.settings = rt->settings_.get();
  c.dataFolder = rt->dataFolder_.get();
  c.http = rt->http_.get();
  c.strings = rt->strings_.get();
  rt->scene_ = std::make_unique<engine::Scene>(rt->context_);
  return rt;
}

Runtime::~Runtime() {
  scene_.reset();  // components go before the services they use
  spinsight::SectionSettings::Bind(nullptr);
  if (audio_) audio_->Close();
  prefs_.reset();  // its last words about unsaved changes still reach the log file
  if (log_ && logFileSink_) log_->RemoveSink(logFileSink_);
}

void Runtime::ApplyPrefOverrides(const Options& options) {
  for (const auto& [key, value] : options.prefs) {
    int number = 0;
    const char* end = value.data() + value.size();
    auto [p, ec] = std::from_chars(value.data(), end, number);
    if (ec == std::errc() && p == end)
      prefs_->SetInt(key, number);
    else
      prefs_->SetString(key, value);
  }
}

bool Runtime::Start() {
  return resources_->Instantiate(kMainScene, scene_->Root()) != nullptr;
}

void Runtime::Frame() {
  clock_->Tick();
  if (!display_->PumpEvents(input_.get())) isQuitRequested_ = true;
  SyncScreenSize();
  if (const bool inBackground = display_->IsInBackground(); inBackground != wasInBackground_) {
    wasInBackground_ = inBackground;
    SetPaused(inBackground);
  }
  input_->BeginFrame();
  http_->Poll();
  if (isHeadless_) FinishTransfers();
  physics_->SyncAndStep();
  scene_->Update();
  audio_->Update(clock_->TimeExact());
  if (!isHeadless_) {
    Render();
    display_->Present();
  }
  scene_->EndFrame();
}

// The simulated clock runs far ahead of real time, so an answer would land on any frame; held
// here, it lands on the frame after its request in every run. Each transfer ends by its own
// timeout at the latest, and a transfer started by a handler is waited for too.
void Runtime::FinishTransfers() {
  constexpr double kWakeSeconds = 0.05;
  while (http_->IsInFlight()) {
    http_->WaitForActivity(kWakeSeconds);
    http_->Poll();
  }
}

void Runtime::Resize(int width, int height) {
  display_->ResizeScreen(width, height);
  SyncScreenSize();
}

void Runtime::SyncScreenSize() {
  screenWidth_ = display_->GetRenderer().ScreenWidth();
  screenHeight_ = display_->GetRenderer().ScreenHeight();
}

void Runtime::SetPaused(bool isPaused) {
  if (isPaused == isPaused_) return;
  isPaused_ = isPaused;
  log_->Info(isPaused ? "app paused" : "app resumed");
  scene_->SetPaused(isPaused);
}

void Runtime::Render() {
  engine::RenderScene(*scene_, display_->GetRenderer(), context_.mainCamera);
}

bool Runtime::Screenshot(const std::string& path) {
  Render();
  return display_->GetRenderer().Screenshot(path);
}

int Runtime::RunWindowed() {
  while (!isQuitRequested_) Frame();
  return 0;
}

}  // namespace spinsight::app
