#pragma once
// The real main scene on the simulated clock, over a game data folder that is the game's own
// data/ with small levels of the test's making: every level is one hero whose win pose sits
// half a unit right of it and whose lose pose half a unit left. The test decides outcomes
// through the game controller, so no puzzle has to be solved.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "audio/sound_manager.h"
#include "engine/assets/resource_loader.h"
#include "engine/audio/audio_system.h"
#include "engine/core/context.h"
#include "engine/core/node.h"
#include "engine/core/scene.h"
#include "engine/input/input.h"
#include "engine/physics/physics_world.h"
#include "engine/platform/data_folder.h"
#include "engine/platform/log.h"
#include "engine/platform/prefs_store.h"
#include "engine/platform/random.h"
#include "engine/platform/settings.h"
#include "engine/time/clock.h"
#include "engine/ui/string_table.h"
#include "engine/world/world.h"
#include "engine/ui/rect_transform.h"
#include "game/game_controller.h"
#include "game/game_kinds.h"
#include "game/section_settings.h"
#include "puzzle/level.h"
#include "services/cross_ads_event.h"
#include "services/cross_ads_panel.h"
#include "services/qu_crossinstall.h"
#include "ui/game_play.h"
#include "ui/list_level.h"
#include "ui/lose_popup.h"
#include "ui/rate_controller.h"
#include "ui/rate_popup.h"
#include "ui/ui_controller.h"
#include "ui/win_popup.h"

namespace screens_test {

namespace fs = std::filesystem;

// A level with its hero at (1, 2): win pose at (1.5, 2), lose pose at (0.5, 2).
inline constexpr const char* kLevel = R"({
  "name": "Level",
  "components": [{"kind": "Level"}],
  "children": [
    {"name": "Hero", "position": [1, 2],
     "components": [
       {"kind": "CircleCollider2D", "radius": 0.25},
       {"kind": "DynamicItem", "isMainCharacter": true,
        "itemPoseWin": "Hero/Win", "itemPoseLose": "Hero/Lose"}],
     "children": [{"name": "Win", "position": [0.5, 0]}, {"name": "Lose", "position": [-0.5, 0]}]}
  ]
})";

// data/ with a levels folder of our own (every level `levelText`), removed again at the end.
class GameData {
 public:
  explicit GameData(std::string_view levelText = kLevel) {
    static int serial = 0;
    root_ = fs::path(::testing::TempDir()) /
            ("ui_screens_" + std::to_string(::getpid()) + "_" + std::to_string(++serial));
    fs::remove_all(root_);
    fs::create_directories(root_ / "game" / "levels");
    for (const auto& entry : fs::directory_iterator(SPINSIGHT_DATA_DIR))
      if (entry.path().filename() != "levels")
        fs::create_directory_symlink(entry.path(), root_ / "game" / entry.path().filename());
    for (int id = 1; id <= spinsight::SectionSettings::TotalLevel; ++id)
      std::ofstream(root_ / "game" / "levels" / ("Level_" + std::to_string(id) + ".json")) << levelText;
    fs::create_directories(root_ / "user");
  }
  ~GameData() {
    std::error_code ec;
    fs::remove_all(root_, ec);
  }
  GameData(const GameData&) = delete;
  GameData& operator=(const GameData&) = delete;

  [[nodiscard]] std::string Game() const { return (root_ / "game").string(); }
  [[nodiscard]] fs::path User() const { return root_ / "user"; }

 private:
  fs::path root_;
};

using Prefs = std::map<std::string, int>;

// The preferences of a player who has started the game before.
inline Prefs Returning(int currentLevel = 1, int biggestLevel = 0) {
  return {{"FirstOpenKey", 0},
          {"CurrentLevelKey", currentLevel},
          {"BiggestPlayLevelKey", biggestLevel > 0 ? biggestLevel : currentLevel}};
}

class Screens {
 public:
  explicit Screens(const Prefs& prefs = {}, std::string_view levelText = kLevel)
      : data(levelText),
        dataFolder(world.Install(std::make_unique<engine::DataFolder>(data.User(), &log))),
        resources(world.Install(std::make_unique<engine::ResourceLoader>(data.Game(), &log))) {
    log.AddSink([this](engine::Log::Level, std::string_view line) { listLines.emplace_back(line); });
    settings.LoadFolder(fs::path(SPINSIGHT_DATA_DIR) / "settings");
    audio.Open(engine::AudioMode::Headless);
    for (const auto& [key, value] : prefs) store.SetInt(key, value);
    spinsight::SectionSettings::Bind(&store);
    random.Seed(7);
    strings.LoadFolder(fs::path(SPINSIGHT_DATA_DIR) / "locale");
    scene = &world.GetScene();
    isLoaded = resources.Instantiate("Scenes/main", scene->Root()) != nullptr;
  }
  ~Screens() {
    world.RestartScene();
    spinsight::SectionSettings::Bind(nullptr);
  }
  Screens(const Screens&) = delete;
  Screens& operator=(const Screens&) = delete;

  void Frame() { world.Step(); }
  void Frames(int count) {
    for (int i = 0; i < count; ++i) Frame();
  }
  // Whole frames for `seconds` of game time.
  void RunFor(double seconds) { Frames(static_cast<int>(std::lround(seconds * 60.0))); }
  [[nodiscard]] double Now() const { return clock.TimeExact(); }

  [[nodiscard]] spinsight::UIController& Ui() const { return *spinsight::UIController::instance; }
  [[nodiscard]] spinsight::GameController& Game() const {
    return *spinsight::GameController::instance;
  }
  [[nodiscard]] spinsight::SoundManager& Sound() const { return *spinsight::SoundManager::instance; }
  // A node by its path in the main scene ("Canvas/MainMenu").
  [[nodiscard]] engine::Node* Find(std::string_view path) const {
    return scene->Find("Main/" + std::string(path));
  }
  [[nodiscard]] static bool Shows(const engine::Node* node) {
    return node && node->ActiveInHierarchy();
  }
  [[nodiscard]] static bool Shows(const engine::Component* c) { return c && Shows(c->GetNode()); }
  // The name of the level node, empty when none is loaded.
  [[nodiscard]] std::string LoadedLevel() const {
    const auto* node = spinsight::GameController::instance->currentLevelNode;
    return node ? node->Name() : std::string();
  }

  // Presses and releases the pointer on the middle of the node's rectangle, as a finger
  // would: the release frame is the one that clicks.
  void Click(std::string_view path) {
    engine::Node* node = Find(path);
    ASSERT_NE(node, nullptr) << path;
    const auto* rect = node->GetComponent<engine::RectTransform>();
    ASSERT_NE(rect, nullptr) << path;
    const engine::Vec2 p = rect->ScreenCenter();
    input.InjectPress(p.x, p.y);
    Frame();
    input.InjectRelease(p.x, p.y);
    Frame();
  }

  // Level `id` in play, as a level button of the list would start it.
  void Play(int id) {
    if (Ui().listLevel->showing) Ui().listLevel->OnClose();
    Game().LoadLevel(id);
    Ui().gamePlay->OnOpen();
    Frame();
  }
  // Decides the level just loaded and runs until its result popup has opened.
  void Finish(bool isWin) {
    if (isWin)
      Game().DOWin();
    else
      Game().DOLose();
    const engine::Component* popup = isWin ? static_cast<engine::Component*>(Ui().winPopup)
                                           : static_cast<engine::Component*>(Ui().losePopup);
    for (int i = 0; i < 600 && !Shows(popup); ++i) Frame();
    ASSERT_TRUE(Shows(popup));
  }

  // The one cross-promotion panel is up, inside the container of `hook`.
  [[nodiscard]] static bool CrossAdsShownBy(const spinsight::CrossAdsEvent* hook) {
    const auto* cross = spinsight::QUcrossinstall::instance;
    if (!hook || !cross || !cross->crossAdsPanel) return false;
    const engine::Node* panel = cross->crossAdsPanel->GetNode();
    return panel->ActiveSelf() && panel->Parent() == hook->container;
  }

  [[nodiscard]] int CountLines(std::string_view text) const {
    int n = 0;
    for (const auto& line : listLines)
      if (line == text) ++n;
    return n;
  }

  GameData data;
  std::vector<std::string> listLines;
  engine::World world{nullptr, spinsight::GameKinds()};
  engine::Clock& clock = world.GetClock();
  engine::Log& log = world.GetLog();
  engine::PrefsStore& store = world.GetPrefs();
  engine::DataFolder& dataFolder;
  engine::Settings& settings = world.GetSettings();
  engine::ResourceLoader& resources;
  engine::Input& input = world.GetInput();
  engine::PhysicsWorld& physics = world.GetPhysics();
  engine::AudioSystem& audio = world.GetAudio();
  engine::Random& random = world.GetRandom();
  engine::StringTable& strings = world.GetStrings();
  engine::EngineContext& context = world.Context();
  engine::Scene* scene = nullptr;
  bool isLoaded = false;
};

}  // namespace screens_test
