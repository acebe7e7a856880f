/*
 * Builds the engine's World from the options and runs the game in it frame by frame. Create() sets
 * up the services in an order that matters, because later steps read what earlier ones loaded: the
 * settings give the window's title, and the preferences help choose the language. Start() then
 * loads the main scene, and Frame() steps the World once, timing the step if frame times were
 * asked for. Headless runs differ in their clock, sound, drawing and locales, so that a script
 * behaves the same in every run.
 */
#include "app/runtime.h"

#include <charconv>
#include <chrono>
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
#include "engine/render/display.h"
#include "engine/render/renderer.h"
#include "engine/time/clock.h"
#include "engine/ui/string_table.h"
#include "game/automation_fields.h"
#include "game/game_controller.h"
#include "game/game_kinds.h"
#include "game/section_settings.h"
#include "ui/language.h"

#ifndef SPINSIGHT_DEFAULT_DATA
#define SPINSIGHT_DEFAULT_DATA "data"
#endif

namespace spinsight::app {

namespace {
constexpr const char* kMainScene = "Scenes/main";
}

// Takes the first candidate that has a `scenes` folder in it. For a program at
// /opt/game/bin/spinsight these are /opt/game/bin/data, then
// /opt/game/bin/../share/spinsight/data. Errors go to `ec` instead of being thrown, so a path that
// cannot be read just leads to the next choice.
std::string FindGameData(const std::string& programPath) {
  namespace fs = std::filesystem;
  std::error_code ec;
  const fs::path exeDir = fs::weakly_canonical(fs::path(programPath), ec).parent_path();
  for (const fs::path& candidate : {exeDir / "data", exeDir / ".." / "share" / "spinsight" / "data"})
    if (fs::is_directory(candidate / "scenes", ec)) return candidate.string();
  return SPINSIGHT_DEFAULT_DATA;
}

std::unique_ptr<Runtime> Runtime::Create(const Options& options, std::string& error) {
  // The constructor is private, so make_unique cannot reach it.
  std::unique_ptr<Runtime> rt(new Runtime());
  rt->isHeadless_ = options.headless;
  std::unique_ptr<engine::Clock> clock;
  if (rt->isHeadless_)
    clock = std::make_unique<engine::SimulatedClock>(1.0 / 60.0);
  else
    clock = std::make_unique<engine::RealClock>();
  rt->world_ = std::make_unique<engine::World>(std::move(clock), spinsight::GameKinds());
  engine::World& world = *rt->world_;
  engine::Log& log = world.GetLog();
  log.SetStderr(true);

  const engine::DataFolder& dataFolder = world.Install(std::make_unique<engine::DataFolder>(
      options.dataDir.empty() ? engine::DataFolder::DefaultRoot() : std::filesystem::path(options.dataDir),
      &log));
  // Without a usable folder the log still goes to stderr.
  if (dataFolder.IsUsable()) log.AddFileSink(dataFolder.Path("spinsight.log"));

  const std::string gameData = FindGameData(options.programPath);
  engine::Settings& settings = world.GetSettings();
  settings.LoadFolder(std::filesystem::path(gameData) / "settings");
  // Headless frames are not drawn (a screenshot decodes what it shows): nothing to decode ahead.
  if (rt->isHeadless_) settings.Set(spinsight::GameController::DecodeAheadSetting, "false");
  // Applied last, so the command line wins over the files and over the headless default above. It
  // must also come before the first setting is read, the window's title below.
  for (const auto& [key, value] : options.settings) settings.Set(key, value);

  // `seed` is optional, so --seed 0 counts as a given seed. Without one, the seed comes from the
  // system and runs differ.
  world.Install(std::make_unique<engine::Random>(options.seed.value_or(std::random_device{}())));
  world.GetInput().SetInjectedAsTouch(false);

  // --sound changes only headless runs; a windowed run uses the device either way.
  const engine::AudioMode audio = !rt->isHeadless_ ? engine::AudioMode::Device
                                  : options.sound    ? engine::AudioMode::Paced
                                                     : engine::AudioMode::Headless;
  if (audio != engine::AudioMode::Headless) world.GetAudio().LoadDeviceAhead();

  engine::DisplayOptions display;
  display.isHeadless = rt->isHeadless_;
  display.title = settings.GetString("window_title", "Spinsight");
  // Both are 0 without --size, and the display options then keep their own defaults.
  if (options.width > 0 && options.height > 0) {
    display.screenWidth = options.width;
    display.screenHeight = options.height;
  }
  std::unique_ptr<engine::Display> opened = engine::Display::Open(display, log, error);
  if (!opened) return nullptr;
  world.InstallDisplay(std::move(opened));
  if (!options.frameTimesPath.empty()) {
    // Opening the file here empties an old one, and lets a bad path stop the start instead of
    // losing the measurements.
    rt->frameTimes_ = std::make_unique<FrameTimes>(options.frameTimesPath);
    if (!rt->frameTimes_->IsOpen()) {
      error = "cannot write frame times to '" + options.frameTimesPath + "'";
      return nullptr;
    }
    // Every frame's full cost, not the pacing's sleep nor a still frame's skip.
    world.SetRenderEveryFrame(true);
    world.GetDisplay()->SetTargetFrameRate(0);
  }

  world.GetAudio().Open(audio);
  // The simulated clock runs far ahead of real time, so an answer would land on any frame;
  // held in the frame, it lands on the frame after its request in every run.
  world.SetFinishingTransfers(rt->isHeadless_);

  world.Install(std::make_unique<engine::PrefsStore>(dataFolder.Path("prefs.db"), &log));
  // Written before the language is chosen below and before any scene loads, so both see the
  // overrides.
  rt->ApplyPrefOverrides(options);
  // The binding is static and does not belong to this Runtime, so the destructor has to clear it
  // once the store is gone.
  spinsight::SectionSettings::Bind(&world.GetPrefs());

  world.Install(std::make_unique<engine::ResourceLoader>(gameData, &log));
  engine::StringTable& strings = world.GetStrings();
  strings.LoadFolder(std::filesystem::path(gameData) / "locale");
  // Headless runs leave the system's locales out, so a script gives the same dumps anywhere.
  strings.SetLanguage(spinsight::language::Choose(
      strings, &settings, &world.GetPrefs(),
      rt->isHeadless_ ? std::vector<std::string>{} : engine::PreferredLocales()));
  // Only the player's window hands links to the system; headless runs log them.
  world.GetLinks().SetLaunching(!rt->isHeadless_);
  spinsight::AddAutomationFields(world.GetAutomation());
  // The scene is not loaded yet. The caller can attach its driver to the log before it calls
  // Start().
  return rt;
}

Runtime::~Runtime() {
  // Emptied by hand, because the members' own destruction would come after the binding is cleared
  // below.
  world_.reset();  // the scene goes first, then the services it used
  spinsight::SectionSettings::Bind(nullptr);
}

// The value's form decides its type: a whole number that fits an int is stored as an int, anything
// else as a string. "3" goes to SetInt, while "3.5", "+3", "" and "99999999999" go to SetString.
void Runtime::ApplyPrefOverrides(const Options& options) {
  for (const auto& [key, value] : options.prefs) {
    int number = 0;
    const char* end = value.data() + value.size();
    auto [p, ec] = std::from_chars(value.data(), end, number);
    if (ec == std::errc() && p == end)
      world_->GetPrefs().SetInt(key, number);
    else
      world_->GetPrefs().SetString(key, value);
  }
}

void Runtime::EndWithProcess() { world_->GetAudio().LeaveDeviceToExit(); }

bool Runtime::Start() {
  return world_->GetResources().Instantiate(kMainScene, world_->GetScene().Root()) != nullptr;
}

void Runtime::Frame() {
  if (!frameTimes_) {
    world_->Step();
    return;
  }
  const auto* game = spinsight::GameController::instance;
  // Kept only to compare addresses and never followed, since the step may destroy this level.
  const void* levelBefore = game ? game->currentLevel : nullptr;
  const auto start = std::chrono::steady_clock::now();
  world_->Step();
  const std::chrono::duration<double, std::milli> took = std::chrono::steady_clock::now() - start;
  // Read again, because the step may have created or destroyed the controller.
  game = spinsight::GameController::instance;
  const void* levelAfter = game ? game->currentLevel : nullptr;
  // A level counts as loaded when the frame ends with a different one than it began with: none to
  // A and A to B do, A to none does not.
  frameTimes_->Record(took.count(), levelAfter != nullptr && levelAfter != levelBefore,
                      game ? game->playedLevelID : 0, world_->ChangedPixels());
}

void Runtime::Resize(int width, int height) { world_->GetDisplay()->ResizeScreen(width, height); }

int Runtime::ScreenWidth() const noexcept { return world_->GetRenderer().ScreenWidth(); }
int Runtime::ScreenHeight() const noexcept { return world_->GetRenderer().ScreenHeight(); }

bool Runtime::Screenshot(const std::string& path) {
  // Headless frames are not drawn, so the picture has to be rendered before it can be saved.
  world_->Render();
  return world_->GetRenderer().Screenshot(path);
}

int Runtime::RunWindowed() {
  while (!world_->QuitRequested()) Frame();
  return 0;
}

}  // namespace spinsight::app
