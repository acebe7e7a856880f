/*
 * Runs the real game without a window and lets the checker load levels, set spins, release them
 * and read what happened. Create starts the runtime on a private data folder, which the destructor
 * removes. Load must succeed before the rest is useful: it fills level_, listSpin_ and the free
 * screen point that Release taps. A turn is then SetAngles followed by Release, which runs frames
 * until nothing moves, and ItemState describes where the items ended up. Spin numbers throughout
 * are indexes into listSpin_.
 */
#include "tools/level_checker/level_session.h"

#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "app/runtime.h"
#include "engine/assets/resource_loader.h"
#include "engine/assets/template.h"
#include "engine/core/context.h"
#include "engine/core/node.h"
#include "engine/core/scene.h"
#include "engine/input/input.h"
#include "engine/physics/collider_2d.h"
#include "engine/physics/physics_world.h"
#include "engine/platform/log.h"
#include "engine/render/camera.h"
#include "engine/render/renderer.h"
#include "engine/render/scene_render.h"
#include "engine/render/sprite_renderer.h"
#include "engine/time/tween_manager.h"
#include "engine/ui/event_system.h"
#include "game/game_controller.h"
#include "hints/hint.h"
#include "hints/hint_step.h"
#include "puzzle/dynamic_item.h"
#include "puzzle/level.h"
#include "puzzle/rotate_object.h"
#include "puzzle/static_item.h"

namespace spinsight::levels {

namespace {

// A snap takes 0.1 s; the items look as soon as it ends.
constexpr int kSnapFrames = 10;
// That is 3600 frames, or one minute at 60 frames a second; Release gives up on a level that is
// still busy after it.
constexpr int kStuckFrames = 60 * 60;

// "Spin12" → 12; names without a number sort last, by name.
int SpinNumber(const std::string& name) {
  // Walks back over the digits at the end of the name, so digits further forward do not count.
  std::size_t i = name.size();
  while (i > 0 && std::isdigit(static_cast<unsigned char>(name[i - 1]))) --i;
  // Names without a final number all get 1048576, and the stable sort in Load then leaves them in
  // the order they were found.
  return i < name.size() ? std::atoi(name.c_str() + i) : 1 << 20;
}

// Joins the names from just below `root` down to the node. A null node gives "-" and the root
// itself gives ".", so the result is never empty.
std::string RelativePath(const engine::Node* node, const engine::Node* root) {
  if (!node) return "-";
  std::string path;
  for (const engine::Node* n = node; n && n != root; n = n->Parent())
    path = path.empty() ? n->Name() : n->Name() + "/" + path;
  return path.empty() ? "." : path;
}

// Hundredths: far finer than any layout, far coarser than float noise.
long Hundredths(float v) { return std::lround(v * 100.0f); }

}  // namespace

// Rounds to the nearest quarter turn and brings it into 0 to 3. The added 4 is for negative
// angles: -90 gives -1, then 3, the same as 270.
int QuarterOf(float degrees) noexcept {
  const long q = std::lround(degrees / 90.0f);
  return static_cast<int>(((q % 4) + 4) % 4);
}

// The reverse of QuarterOf, with quarter 3 given as -90 and not 270.
float DegreesOf(int quarter) noexcept {
  switch (((quarter % 4) + 4) % 4) {
    case 1:
      return 90.0f;
    case 2:
      return 180.0f;
    case 3:
      return -90.0f;
    default:
      return 0.0f;
  }
}

// Gives the shortest signed turn: from quarter 3 to 0 the difference -3 becomes 1, so 90, and from
// 0 to 3 it is -90. A half turn is reported as 180 both ways.
int TurnDegrees(int fromQuarter, int toQuarter) noexcept {
  switch ((((toQuarter - fromQuarter) % 4) + 4) % 4) {
    case 1:
      return 90;
    case 2:
      return 180;
    case 3:
      return -90;
    default:
      return 0;
  }
}

namespace {

// Create names its folder with this prefix, the process id, a dash and a random end;
// RemoveOrphanedDataDirs takes the id out of that form, so the two must change together.
constexpr const char* kDataDirPrefix = "spinsight-levels-";

// A checker killed mid-search cannot clean up after itself; the next one removes the data
// folders whose process is gone, so memory-backed folders never pile up.
void RemoveOrphanedDataDirs(const std::string& base) {
  std::error_code ec;
  const std::string prefix = kDataDirPrefix;
  // If the base can't be opened, the error code makes this an empty range and nothing is removed.
  for (const auto& entry : std::filesystem::directory_iterator(base, ec)) {
    const std::string name = entry.path().filename().string();
    if (name.rfind(prefix, 0) != 0) continue;
    const std::string rest = name.substr(prefix.size());
    const auto dash = rest.find('-');
    if (dash == std::string::npos || dash == 0) continue;
    const long pid = std::strtol(rest.substr(0, dash).c_str(), nullptr, 10);
    // Signal 0 sends nothing and only asks whether the process exists. Only ESRCH proves that it
    // is gone; a refusal for lack of permission means it is alive. Ids of 0 and below are ruled
    // out first, as kill would take them for process groups.
    if (pid <= 0 || kill(static_cast<pid_t>(pid), 0) == 0 || errno != ESRCH) continue;
    std::error_code removeError;
    std::filesystem::remove_all(entry.path(), removeError);
  }
}

}  // namespace

std::unique_ptr<LevelSession> LevelSession::Create(const std::string& dataRoot,
                                                   std::string& error) {
  std::unique_ptr<LevelSession> session(new LevelSession());
  // The game commits its preferences and analytics on every load; in memory that is free.
  std::error_code ec;
  // /dev/shm is held in memory; /tmp is the fallback where it does not exist.
  const std::string base = std::filesystem::is_directory("/dev/shm", ec) ? "/dev/shm" : "/tmp";
  RemoveOrphanedDataDirs(base);
  std::string pattern = base + "/" + kDataDirPrefix + std::to_string(getpid()) + "-XXXXXX";
  // mkdtemp writes the real ending over the Xs, so `pattern` holds the folder's name afterwards.
  if (!mkdtemp(pattern.data())) {
    error = "cannot make a data folder under " + base;
    return nullptr;
  }
  // Set before anything else can fail: each early return below destroys the session, and its
  // destructor then removes the folder.
  session->dataDir_ = pattern;
  app::Options options;
  options.headless = true;
  options.dataDir = session->dataDir_;
  // The seed is fixed because the search replays lines and expects them to end the same way.
  options.seed = 7;
  options.programPath = "/proc/self/exe";
  if (!dataRoot.empty()) {
    // The game looks for a folder named "data" next to its program.
    std::filesystem::path root = std::filesystem::absolute(dataRoot, ec).lexically_normal();
    // A path with a slash at its end has an empty last part after normalising; its parent is the
    // folder that was meant.
    if (root.filename().empty()) root = root.parent_path();
    if (root.filename() != "data" || !std::filesystem::is_directory(root / "scenes", ec)) {
      error = dataRoot + " is not a folder named data with a scenes/ folder in it";
      return nullptr;
    }
    options.programPath = (root.parent_path() / "spinsight-levels").string();
  }
  // No interstitial may cover the level while it is searched.
  options.settings.emplace_back("ads.fill", "false");
  session->runtime_ = app::Runtime::Create(options, error);
  if (!session->runtime_) return nullptr;
  // Only errors matter here, and they go into the reports.
  engine::Log& log = session->runtime_->GetLog();
  log.SetStderr(false);
  // The raw pointer stays good because the destructor ends the runtime while the session still
  // exists.
  log.AddSink([raw = session.get()](engine::Log::Level level, std::string_view line) {
    if (level == engine::Log::Level::Error) raw->listError_.emplace_back(line);
  });
  if (!session->runtime_->Start()) {
    error = "the main scene does not load";
    return nullptr;
  }
  // The first launch goes straight into level 1; let the start-up finish.
  for (int i = 0; i < 30; ++i) session->Frame();
  if (!GameController::instance) {
    error = "the main scene has no GameController";
    return nullptr;
  }
  // The search reloads one level over and over and draws nothing.
  GameController::instance->isPreparingNextLevel = false;
  return session;
}

// The runtime goes first, so that the game is no longer using the folder when it is removed.
LevelSession::~LevelSession() {
  runtime_.reset();
  std::error_code ec;
  if (!dataDir_.empty()) std::filesystem::remove_all(dataDir_, ec);
}

void LevelSession::Frame() { runtime_->Frame(); }

// Replaces the current level with a fresh copy of the given one. After a failure to load, level_
// is null and listSpin_ empty, which the other methods take as having no level.
bool LevelSession::Load(int id, std::string& error) {
  GameController* game = GameController::instance;
  if (!game) {
    error = "no GameController";
    return false;
  }
  // Cleared here so that an error quoted below comes from this load.
  listError_.clear();
  // pinned_ holds the level's template across repeated loads of the same id. A failed search for a
  // free point lets it go, so the next load of that id looks again.
  const bool isNewLevel = id != levelId_ || !pinned_;
  if (isNewLevel) {
    pinned_.reset();
    if (engine::ResourceLoader* loader = runtime_->Context().resources)
      pinned_ = loader->LoadTemplate(GameController::LevelPath + std::to_string(id));
  }
  game->LoadLevel(id);
  level_ = game->currentLevel;
  levelId_ = id;
  // These pointers belong to the level that was just replaced.
  listSpin_.clear();
  // The id is compared as well, so that a level other than the requested one is not taken for it.
  if (!level_ || game->currentLevelID != id) {
    error = "level " + std::to_string(id) + " does not load";
    if (!listError_.empty()) error += ": " + listError_.front();
    level_ = nullptr;
    return false;
  }
  // Start hooks (the spins' item lists) and the old level's destruction.
  Frame();
  listSpin_ = level_->GetNode()->GetComponentsInChildren<RotateObject>();
  // Sorting by number puts Spin2 before Spin10 and gives the spins the same indexes after each
  // load, which the search needs for its stored angles.
  std::stable_sort(listSpin_.begin(), listSpin_.end(), [](RotateObject* a, RotateObject* b) {
    return SpinNumber(a->GetNode()->Name()) < SpinNumber(b->GetNode()->Name());
  });
  // Every load of a level starts the same, so its free point stays free.
  if (isNewLevel && !FindFreePoint()) {
    pinned_.reset();
    error = "no point of the screen is free of spins, items and buttons";
    return false;
  }
  return true;
}

// Scans the screen from the edges inwards for a point where a press touches nothing.
bool LevelSession::FindFreePoint() {
  engine::EngineContext& context = runtime_->Context();
  if (!context.mainCamera || !context.physics) return false;
  const float w = static_cast<float>(runtime_->ScreenWidth());
  const float h = static_cast<float>(runtime_->ScreenHeight());
  for (int row = 0; row < 32; ++row) {
    // Rows alternate around the middle of the screen: the bars sit at the top and bottom.
    const int k = (row + 1) / 2;
    // Row 0 is the middle, odd rows lie above it in value and even rows below: a height of 640
    // gives 320, 330, 310 and so on, staying within the middle half of the screen.
    const float y = h * 0.5f + (row % 2 ? 1.0f : -1.0f) * static_cast<float>(k) * h / 64.0f;
    for (int col = 0; col < 24; ++col) {
      // Even columns step in from the left edge and odd ones from the right: a width of 480 gives
      // 6, 474, 26, 454.
      const float x = (col % 2 ? w - 6.0f - static_cast<float>(col / 2) * w / 24.0f
                               : 6.0f + static_cast<float>(col / 2) * w / 24.0f);
      const engine::Vec3 world = context.mainCamera->ScreenToWorld({x, y, 0});
      // A point has to miss both the colliders in the world and the elements of the interface.
      if (!context.physics->OverlapPointAll(world.XY()).empty()) continue;
      if (!engine::EventSystem::RaycastAll(runtime_->GetScene(), {x, y}).empty()) continue;
      freePoint_ = {x, y};
      return true;
    }
  }
  return false;
}

// An index outside the list throws, as `at` checks it.
const std::string& LevelSession::SpinName(int spin) const {
  return listSpin_.at(static_cast<std::size_t>(spin))->GetNode()->Name();
}

// One quarter per spin in listSpin_ order; an angle between two quarters rounds to the nearer.
std::vector<int> LevelSession::Angles() const {
  std::vector<int> angles;
  angles.reserve(listSpin_.size());
  for (const RotateObject* spin : listSpin_)
    angles.push_back(QuarterOf(spin->GetCurrentRotationZ()));
  return angles;
}

// Puts the spins straight onto their quarters without any input. Nothing is released by this: the
// items react when Release follows.
void LevelSession::SetAngles(const std::vector<int>& quarters) {
  for (std::size_t i = 0; i < listSpin_.size() && i < quarters.size(); ++i) {
    RotateObject* spin = listSpin_[i];
    spin->GetNode()->SetEulerAngles({0, 0, DegreesOf(quarters[i])});
    // The items carried by a spin have to be told its new angle, since the node was turned
    // directly and not by a drag.
    const float angle = spin->GetCurrentRotationZ();
    for (ItemObject* item : spin->listItemInsideSpin)
      if (item) item->UpdateAngles(angle);
  }
}

// Works out the angles only and leaves the spins alone. A dependent spin takes its neighbour to
// the same quarter; the neighbour's own neighbour is not followed.
std::vector<int> LevelSession::AnglesAfterTurn(const std::vector<int>& from, int spin,
                                               int quarter) const {
  std::vector<int> to = from;
  to.at(static_cast<std::size_t>(spin)) = quarter;
  const RotateObject* turned = listSpin_.at(static_cast<std::size_t>(spin));
  if (turned->isDependent && turned->neighbor) {
    const auto it = std::find(listSpin_.begin(), listSpin_.end(), turned->neighbor);
    if (it != listSpin_.end()) to[static_cast<std::size_t>(it - listSpin_.begin())] = quarter;
  }
  return to;
}

bool LevelSession::IsWon() const { return level_ && level_->isWin; }
bool LevelSession::IsLost() const { return level_ && level_->isLose; }

// A main character that reached a win or a loss keeps the level busy until the outcome lands.
bool LevelSession::IsBusy() const {
  if (!level_) return false;
  if (level_->ExistsAnObjectIsMoving()) return true;
  // Once the outcome has landed there is nothing left to wait for, whatever targets are still set.
  if (level_->isWin || level_->isLose) return false;
  for (const ItemObject* item : level_->listItem) {
    const auto* mover = dynamic_cast<const DynamicItem*>(item);
    if (!mover || !mover->isMainCharacter || !mover->currentTarget) continue;
    // A target to collect does not decide the level, so it is no reason to wait.
    if (mover->currentTarget->type == StaticItemType::Collect) continue;
    // A current target that no longer stands in listTarget marks an outcome still on its way.
    const auto& targets = mover->listTarget;
    if (std::find(targets.begin(), targets.end(), mover->currentTarget) == targets.end())
      return true;
  }
  return false;
}

// Returns 1 for a win, 2 for a loss and 0 for neither, from the first main character in listItem
// that has such a target. Release uses it to name the outcome before the walk is over.
int LevelSession::OutcomeUnderWay() const {
  if (!level_) return 0;
  for (const ItemObject* item : level_->listItem) {
    const auto* mover = dynamic_cast<const DynamicItem*>(item);
    // A main character's target is a win or a loss only from the claim that ends the level.
    if (!mover || !mover->isMainCharacter || !mover->currentTarget) continue;
    if (mover->currentTarget->type == StaticItemType::Win) return 1;
    if (mover->currentTarget->type == StaticItemType::Lose) return 2;
  }
  return 0;
}

// Saves the search the frames of a walk by ending its tweens at once, but only when a single item
// is moving. It needs a loaded level, which Release has checked.
void LevelSession::CompleteLoneWalk() {
  DynamicItem* lone = nullptr;
  for (ItemObject* item : level_->listItem) {
    auto* mover = dynamic_cast<DynamicItem*>(item);
    if (!mover || !mover->isMoving) continue;
    // Two movers under way at once arrive in the order of their walks' lengths: let them.
    if (lone) return;
    lone = mover;
  }
  if (!lone) return;
  engine::TweenManager& tweens = runtime_->GetScene().Tweens();
  tweens.KillTarget(lone->GetNode(), true);
  // Such a target moves too, with tweens on its own node, so they have to be ended as well.
  if (lone->currentTarget && lone->currentTarget->forceMoveToMainCharacter)
    tweens.KillTarget(lone->currentTarget->GetNode(), true);
}

// Taps the free point, gives the items time to look, then runs frames while the level is busy. At
// search pace it cuts snaps and lone walks short, so its frame count is lower than in real play
// and of no use for timing.
Settled LevelSession::Release(Pace pace) {
  const bool isSearch = pace == Pace::Search;
  Settled settled;
  if (!level_) return settled;
  // A quick tap: pressed and released within one frame.
  engine::Input& input = runtime_->GetInput();
  // The point touches no spin, item or button, so the tap does nothing but release.
  input.InjectPress(freePoint_.x, freePoint_.y);
  input.InjectRelease(freePoint_.x, freePoint_.y);
  Frame();
  settled.frames = 1;
  if (isSearch) {
    // The spins already rest on their quarter turns: their snaps change nothing but the time.
    engine::TweenManager& tweens = runtime_->GetScene().Tweens();
    for (RotateObject* spin : listSpin_) tweens.KillTarget(spin->GetNode(), true);
  }
  // Until the snaps are over: the items have looked once the hint was asked to move on, or
  // once one of them set off.
  for (int i = 0; i < kSnapFrames; ++i) {
    // Checked before each frame, so a level that reacts at once spends none of the waiting frames.
    if (level_->isCheckedHint || level_->ExistsAnObjectIsMoving()) break;
    Frame();
    ++settled.frames;
  }
  while (IsBusy()) {
    if (isSearch) {
      // Returns with the walk unfinished, so the session is left between states; the search marks
      // it as being in none.
      if (const int outcome = OutcomeUnderWay()) {
        settled.isWon = outcome == 1;
        settled.isLost = outcome == 2;
        return settled;
      }
      CompleteLoneWalk();
      // Ending one walk may set off the next, so the level is asked again before a frame is spent.
      if (!IsBusy()) break;
    }
    if (settled.frames > kStuckFrames) {
      settled.isStuck = true;
      break;
    }
    Frame();
    ++settled.frames;
  }
  settled.isWon = level_->isWin;
  settled.isLost = level_->isLose;
  return settled;
}

// Joins the states of all items into one string, which the search compares to tell whether a
// release changed anything.
std::string LevelSession::ItemState() const {
  std::string key;
  for (const auto& [name, state] : ItemStates()) key += name + state;
  return key;
}

// Gives a path and a state text for each item, in listItem order. A mover on Spin1 at (1.5, -0.25)
// with one target left and nothing earned reads "@Spin1:A(150,-25)T1E0SSpin1;" if it is inside the
// spin and has it as parent.
std::vector<std::pair<std::string, std::string>> LevelSession::ItemStates() const {
  std::vector<std::pair<std::string, std::string>> states;
  if (!level_) return states;
  const engine::Node* root = level_->GetNode();
  for (const ItemObject* item : level_->listItem) {
    if (!item) continue;
    const engine::Node* node = item->GetNode();
    const bool isActive = node->ActiveInHierarchy();
    // Plain appends: the search builds one of these for every release.
    std::string key = "@" + RelativePath(node->Parent(), root) + ':' + (isActive ? 'A' : 'I');
    // The place of an inactive item is left out, so that positions differing only in it count as
    // one.
    if (isActive) {
      // The local place stays the same when the parent node turns, which keeps the spins' angles
      // out of the item state.
      const engine::Vec3 p = node->LocalPosition();
      key += '(' + std::to_string(Hundredths(p.x)) + ',' + std::to_string(Hundredths(p.y)) + ')';
    }
    if (const auto* mover = dynamic_cast<const DynamicItem*>(item)) {
      key += 'T' + std::to_string(mover->listTarget.size()) + 'E' +
             std::to_string(mover->listPoseEarnItem.size()) + (mover->isInsideSpin ? 'S' : 's') +
             (mover->parent ? mover->parent->GetNode()->Name() : std::string("-"));
    } else if (const auto* target = dynamic_cast<const StaticItem*>(item)) {
      key += target->isDetected ? 'D' : 'd';
    }
    key += ';';
    states.emplace_back(RelativePath(node, root), std::move(key));
  }
  return states;
}

// Compares each decoration picture's upright bounding box with each spin's circle and names the
// pairs that overlap, as in "Deco/Before over Spin1".
std::vector<std::string> LevelSession::DecorationsOverSpins() const {
  std::vector<std::string> listOver;
  if (!level_) return listOver;
  const std::string levelPath = level_->GetNode()->Path() + "/";
  for (engine::Node* deco : {level_->decoBefore, level_->decoWin, level_->decoLose}) {
    if (!deco) continue;
    for (engine::SpriteRenderer* art : deco->GetComponentsInChildren<engine::SpriteRenderer>(true)) {
      if (!art->sprite) continue;
      // The picture's bounding box in the world.
      const engine::Affine quad = art->WorldQuad();
      // The box starts inside out, so the first corner sets all four sides.
      engine::Vec2 low{1e9f, 1e9f};
      engine::Vec2 high{-1e9f, -1e9f};
      for (const engine::Vec2 corner : {engine::Vec2{0, 0}, {1, 0}, {0, 1}, {1, 1}}) {
        const engine::Vec2 p = quad.Apply(engine::Vec3{corner.x, corner.y, 0}).XY();
        low = {std::min(low.x, p.x), std::min(low.y, p.y)};
        high = {std::max(high.x, p.x), std::max(high.y, p.y)};
      }
      for (const RotateObject* spin : listSpin_) {
        if (!spin->col) continue;
        const engine::ColliderShape disc = spin->col->WorldShape();
        if (!disc.isCircle) continue;
        // Clamping the centre to the box gives the box's nearest point. With a box from 0 to 4
        // across and a centre at x = 6 level with it, dx is -2: a radius of 3 overlaps, while a
        // radius of 2 only touches and does not count.
        const float dx = std::clamp(disc.center.x, low.x, high.x) - disc.center.x;
        const float dy = std::clamp(disc.center.y, low.y, high.y) - disc.center.y;
        if (dx * dx + dy * dy >= disc.radius * disc.radius) continue;
        std::string path = art->GetNode()->Path();
        // Cuts off the level's own path; levelPath ends in a slash, so the rest starts with a
        // name.
        if (path.rfind(levelPath, 0) == 0) path.erase(0, levelPath.size());
        listOver.push_back(path + " over " + spin->GetNode()->Name());
      }
    }
  }
  return listOver;
}

// A null step still gets an entry, so the step numbers in CheckHint's notes match the hint's own.
std::vector<HintMove> LevelSession::HintMoves() const {
  std::vector<HintMove> moves;
  if (!level_ || !level_->hint) return moves;
  for (const HintStep* step : level_->hint->listHintStep) {
    HintMove move;
    if (step) {
      move.correctAngle = step->correctAngle;
      move.quarter = QuarterOf(static_cast<float>(step->correctAngle));
      const auto it = std::find(listSpin_.begin(), listSpin_.end(), step->spin);
      // Left unset when the step's spin is not one of this level's.
      if (it != listSpin_.end()) move.spin = static_cast<int>(it - listSpin_.begin());
    }
    moves.push_back(move);
  }
  return moves;
}

bool LevelSession::SpinCarriesNothing(int spin) const {
  return listSpin_.at(static_cast<std::size_t>(spin))->listItemInsideSpin.empty();
}

// Draws the scene as it stands, without running a frame. With no renderer the size is 0 and the
// result empty, which LevelAtlas reports as nothing drawn.
std::vector<std::uint8_t> LevelSession::Render(int& width, int& height) {
  engine::EngineContext& context = runtime_->Context();
  width = 0;
  height = 0;
  if (!context.renderer) return {};
  engine::RenderScene(runtime_->GetScene(), *context.renderer, context.mainCamera);
  width = context.renderer->ScreenWidth();
  height = context.renderer->ScreenHeight();
  return context.renderer->ReadPixels();
}

// Without a level the par is 0, which the report table shows as a dash.
int LevelSession::StoredPar() const noexcept { return level_ ? level_->par : 0; }

}  // namespace spinsight::levels
