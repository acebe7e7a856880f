/*
 * Moves a keyboard and gamepad focus and draws the ring around it. Each frame Update drops a focus
 * that belongs to another level or that the pointer has ended, turns the frame's presses into
 * actions for Apply, and lets Place draw the result. Targets are rebuilt from the scene for each
 * action and again for drawing, so a press acts on what is reachable at that moment. Between
 * frames only focused_ is kept, paired with a liveness handle because its component can be
 * destroyed at any time.
 */
#include "ui/focus_ring.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/assets/registry.h"
#include "engine/core/context.h"
#include "engine/core/node.h"
#include "engine/core/scene.h"
#include "engine/input/input.h"
#include "engine/render/camera.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/event_system.h"
#include "engine/ui/rect_transform.h"
#include "game/game_controller.h"
#include "puzzle/level.h"
#include "puzzle/rotate_object.h"

namespace spinsight {

namespace {

// What Back presses, first reachable first: the prompt's close, the result popups' way to the
// list, the list's own back, and from a level to the list.
constexpr const char* kBackButtons[] = {"RatePopup/CloseButton", "WinPopup/LevelListButton",
                                        "LosePopup/LevelListButton", "ListLevel/BackButton",
                                        "GamePlay/LevelListButton"};
constexpr const char* kRestartButton = "GamePlay/RestartButton";
constexpr const char* kHintButton = "GamePlay/HintButton";
// Buttons whose centres lie this close in height share a row.
constexpr float kRowPixels = 12;

// Matches whole path segments: "Canvas/GamePlay/HintButton" ends with "GamePlay/HintButton", but
// "Canvas/OldGamePlay/HintButton" does not, as the character before the suffix has to be a slash.
bool PathEndsWith(const std::string& path, const std::string& suffix) {
  if (path == suffix) return true;
  return path.size() > suffix.size() && path.ends_with(suffix) &&
         path[path.size() - suffix.size() - 1] == '/';
}

// "Spin2" before "Spin10".
bool NaturalLess(const std::string& a, const std::string& b) {
  std::size_t i = 0, j = 0;
  while (i < a.size() && j < b.size()) {
    if (std::isdigit(static_cast<unsigned char>(a[i])) && std::isdigit(static_cast<unsigned char>(b[j]))) {
      std::size_t ei = i, ej = j;
      while (ei < a.size() && std::isdigit(static_cast<unsigned char>(a[ei]))) ++ei;
      while (ej < b.size() && std::isdigit(static_cast<unsigned char>(b[ej]))) ++ej;
      // Digit runs are compared as text, the shorter first, so no number is parsed and a long run
      // cannot overflow. "2" comes before "10" by length, "12" before "15" by its digits; leading
      // zeros count towards the length, so "02" comes after "3".
      const std::string na = a.substr(i, ei - i), nb = b.substr(j, ej - j);
      if (na.size() != nb.size()) return na.size() < nb.size();
      if (na != nb) return na < nb;
      i = ei;
      j = ej;
      continue;
    }
    if (a[i] != b[j]) return a[i] < b[j];
    ++i;
    ++j;
  }
  // One of the two names is used up here, so this is true only when a ended first: "Spin" comes
  // before "Spin2", and equal names give false, as std::sort requires.
  return a.size() - i < b.size() - j;
}

// A tap at the button's centre would land on it: nothing else lies on top there.
bool IsReachable(const engine::Scene& scene, const engine::Button& button, engine::Vec2 centre) {
  const auto hits = engine::EventSystem::RaycastAll(scene, centre);
  if (hits.empty() || !hits.front().node) return false;
  const engine::Node* node = button.GetNode();
  // The front hit may be a child of the button, such as its label, and still counts as the button.
  return hits.front().node == node || node->IsAncestorOf(hits.front().node);
}

// The level that accepts turns, or null outside the Play state, without a level, or once it is won
// or lost. A null result is what switches Targets from spins to buttons.
Level* LevelTakingTurns() {
  const GameController* game = GameController::instance;
  if (!game || game->currentState != GameController::State::Play || !game->currentLevel) return nullptr;
  Level* level = game->currentLevel;
  return level->isWin || level->isLose ? nullptr : level;
}

}  // namespace

void FocusRing::Created() { instance = this; }

void FocusRing::OnDestroyed() {
  if (instance == this) instance = nullptr;
}

engine::Node* FocusRing::Focused() const {
  // The liveness handle is checked before focused_ is dereferenced, since the pointer may outlive
  // its component.
  return focused_ && !focusedLiveness_.expired() ? focused_->GetNode() : nullptr;
}

std::vector<FocusRing::Target> FocusRing::SpinTargets() const {
  std::vector<Target> targets;
  Level* level = LevelTakingTurns();
  const engine::Camera* camera = Context().mainCamera;
  if (!level || !camera) return targets;
  // Sorted by name, so that Tab follows the spins' numbering and not their order in the node tree.
  std::vector<RotateObject*> spins = level->GetNode()->GetComponentsInChildren<RotateObject>();
  std::sort(spins.begin(), spins.end(), [](const RotateObject* a, const RotateObject* b) {
    return NaturalLess(a->GetNode()->Name(), b->GetNode()->Name());
  });
  for (RotateObject* spin : spins) {
    const engine::Vec3 world = spin->GetNode()->Position();
    const engine::Vec2 centre = camera->WorldToScreen(world).XY();
    // Under a popup, a fade or the bar a press would not reach the spin.
    if (!engine::EventSystem::RaycastAll(*GetScene(), centre).empty()) continue;
    // The size on screen comes from projecting a second point, one reach to the right of the
    // centre. With the centre at x 300 and that point at x 340, the diameter is 80 pixels.
    const float reach = spin->Reach();
    const engine::Vec2 edge = camera->WorldToScreen({world.x + reach, world.y, world.z}).XY();
    const float diameter = 2 * (edge - centre).Length();
    targets.push_back({spin, centre, {diameter, diameter}});
  }
  return targets;
}

std::vector<FocusRing::Target> FocusRing::ButtonTargets() const {
  std::vector<Target> targets;
  for (engine::Button* button : GetScene()->FindAll<engine::Button>()) {
    if (!button->IsActiveAndEnabled() || !button->IsInteractable()) continue;
    const auto* rect = button->GetNode()->GetComponent<engine::RectTransform>();
    if (!rect) continue;
    const engine::Vec2 centre = rect->ScreenCenter();
    if (!IsReachable(*GetScene(), *button, centre)) continue;
    const auto corners = rect->ScreenCorners();
    // The corners are reduced to an upright box, so a rotated button still gets a frame that
    // encloses it.
    engine::Vec2 low = corners[0], high = corners[0];
    for (const engine::Vec2& c : corners) {
      low = {std::min(low.x, c.x), std::min(low.y, c.y)};
      high = {std::max(high.x, c.x), std::max(high.y, c.y)};
    }
    targets.push_back({button, centre, high - low});
  }
  // Reading order: rows from the top, left to right within a row.
  std::sort(targets.begin(), targets.end(), [](const Target& a, const Target& b) {
    if (std::fabs(a.centre.y - b.centre.y) > kRowPixels) return a.centre.y > b.centre.y;
    return a.centre.x < b.centre.x;
  });
  return targets;
}

std::vector<FocusRing::Target> FocusRing::Targets() const {
  // While a level takes turns the focus never lands on a button of the bar; restart, hint and back
  // still work then, because PressNamed searches ButtonTargets directly.
  return LevelTakingTurns() ? SpinTargets() : ButtonTargets();
}

const FocusRing::Target* FocusRing::Find(const std::vector<Target>& targets,
                                         const engine::Component* c) const {
  // An expired handle means that c no longer names the focused object, even if a new component now
  // has the same address. The result points into targets and is valid only as long as that vector.
  if (!c || focusedLiveness_.expired()) return nullptr;
  for (const Target& t : targets)
    if (t.component == c) return &t;
  return nullptr;
}

void FocusRing::SetFocus(const Target* target) {
  focused_ = target ? target->component : nullptr;
  // Pointer and handle are set together, as Find and Focused trust the one only through the other.
  focusedLiveness_ = target ? target->component->Liveness() : std::weak_ptr<const void>();
}

void FocusRing::Step(const std::vector<Target>& targets, int by) {
  if (targets.empty()) return;
  const Target* current = Find(targets, focused_);
  // Adding count keeps the remainder from going negative: of 3 targets, a step of -1 from index 0
  // gives (0 - 1 + 3) % 3 = 2, the last. With nothing focused, a step forward takes the first
  // target and a step back the last.
  const int count = static_cast<int>(targets.size());
  int index = 0;
  if (current)
    index = (static_cast<int>(current - targets.data()) + by + count) % count;
  else if (by < 0)
    index = count - 1;
  SetFocus(&targets[static_cast<std::size_t>(index)]);
}

// The nearest target ahead in `direction`, sideways distance counting double.
void FocusRing::Towards(const std::vector<Target>& targets, engine::Vec2 direction) {
  const Target* current = Find(targets, focused_);
  // With no focus there is no place to measure from, so any arrow begins at the first target.
  if (!current) {
    Step(targets, 1);
    return;
  }
  const Target* best = nullptr;
  float bestScore = 0;
  for (const Target& t : targets) {
    const engine::Vec2 d = t.centre - current->centre;
    const float ahead = d.x * direction.x + d.y * direction.y;
    // Targets beside or behind are skipped, as are those no more than one pixel ahead, so rounding
    // within a row does not count as up or down.
    if (&t == current || ahead <= 1) continue;
    const float aside = std::fabs(d.x * direction.y - d.y * direction.x);
    // A target 100 ahead and 30 aside scores 160 and loses to one 150 straight ahead, which scores
    // 150. On a tie the earlier target stays.
    const float score = ahead + 2 * aside;
    if (!best || score < bestScore) {
      best = &t;
      bestScore = score;
    }
  }
  // With nothing ahead the focus stays where it is; unlike Step, arrows do not wrap round.
  if (best) SetFocus(best);
}

bool FocusRing::PressNamed(const char* path) const {
  for (const Target& t : ButtonTargets())
    if (PathEndsWith(t.component->GetNode()->Path(), path)) {
      // The cast holds because ButtonTargets puts nothing but buttons in its list. The loop ends
      // with the click, so no target is used after the handlers may have changed the scene.
      static_cast<engine::Button*>(t.component)->Click();
      return true;
    }
  return false;
}

void FocusRing::Apply(FocusAction action) {
  // This list has to stay alive for the whole call, because current points into it.
  const std::vector<Target> targets = Targets();
  const Target* current = Find(targets, focused_);
  switch (action) {
    case FocusAction::None: return;
    case FocusAction::Next: Step(targets, 1); return;
    case FocusAction::Previous: Step(targets, -1); return;
    case FocusAction::Left: Towards(targets, {-1, 0}); return;
    case FocusAction::Right: Towards(targets, {1, 0}); return;
    case FocusAction::Up: Towards(targets, {0, 1}); return;
    case FocusAction::Down: Towards(targets, {0, -1}); return;
    case FocusAction::TurnCounterClockwise:
    case FocusAction::TurnClockwise:
      // The cast makes turning do nothing while a button is focused, just as Press below does
      // nothing on a spin. TurnQuarter takes -1 for clockwise.
      if (auto* spin = current ? dynamic_cast<RotateObject*>(current->component) : nullptr)
        spin->TurnQuarter(action == FocusAction::TurnClockwise ? -1 : 1);
      return;
    case FocusAction::Press:
      if (auto* button = current ? dynamic_cast<engine::Button*>(current->component) : nullptr)
        button->Click();
      return;
    case FocusAction::Back:
      // The order decides when several are reachable: the first press that succeeds ends the
      // search, so one Back closes one thing.
      for (const char* path : kBackButtons)
        if (PressNamed(path)) return;
      return;
    case FocusAction::Restart: PressNamed(kRestartButton); return;
    case FocusAction::Hint: PressNamed(kHintButton); return;
  }
}

void FocusRing::Update() {
  // A new level, or none, starts with nothing focused.
  const Level* level = LevelTakingTurns();
  // The address alone is not enough, since a new level can be created where the old one was; the
  // expired handle reveals that. Winning or losing also counts as a change, because the level then
  // reads as null.
  if (level != levelSeen_ || (level && levelLiveness_.expired())) {
    levelSeen_ = level;
    levelLiveness_ = level ? level->Liveness() : std::weak_ptr<const void>();
    SetFocus(nullptr);
  }
  const engine::Input* input = Context().input;
  // The pointer takes over: the ring goes until a key brings it back.
  if (input && input->GetButtonDown()) SetFocus(nullptr);
  const bool hasPresses = input && (!input->KeyPresses().empty() || !input->PadPresses().empty());
  // A player on the pointer pays nothing for the focus.
  if (!hasPresses && !Focused()) {
    for (engine::RectTransform* ring : {spinRing, buttonFrame})
      if (ring) ring->GetNode()->SetActive(false);
    return;
  }
  if (input) {
    // Each press is applied on its own, so a second key in the same frame already sees what the
    // first one did.
    for (const engine::KeyPress& press : input->KeyPresses()) Apply(ActionOfKey(press));
    for (const engine::PadButton button : input->PadPresses()) Apply(ActionOfPad(button));
  }
  Place();
}

// Around the focused target, or hidden when it is gone or out of reach.
void FocusRing::Place() {
  // Looked up afresh, because the presses may have moved the target, covered it or changed the
  // screen.
  const std::vector<Target> targets = Targets();
  const Target* current = Find(targets, focused_);
  // The focus is given up, not just hidden, so it does not return by itself when the target is
  // reachable again.
  if (!current) SetFocus(nullptr);
  const bool isSpin = current && dynamic_cast<RotateObject*>(current->component);
  for (engine::RectTransform* ring : {spinRing, buttonFrame}) {
    if (!ring) continue;
    // The ring shows for a spin and the frame for a button; with no target both are hidden.
    const bool isShown = current && (ring == spinRing) == isSpin;
    ring->GetNode()->SetActive(isShown);
    if (!isShown) continue;
    const engine::Canvas* canvas = ring->GetCanvas();
    const float scale = canvas ? canvas->ScaleFactor() : 1.0f;
    const engine::Vec2 centre = canvas ? canvas->ScreenToCanvas(current->centre) : current->centre;
    ring->SetAnchoredPosition(centre);
    // Sizes are in screen pixels, so they are divided by the canvas scale, while margin is already
    // in canvas units: 200 pixels at scale 2 with margin 14 give 100 + 28 = 128.
    ring->SetSize({current->size.x / scale + 2 * margin, current->size.y / scale + 2 * margin});
  }
}

nlohmann::json FocusRing::AutomationState(engine::Scene&) {
  const engine::Node* node = FocusRing::instance ? FocusRing::instance->Focused() : nullptr;
  return node ? nlohmann::json(node->Path()) : nlohmann::json(nullptr);
}

SPINSIGHT_REGISTER_KIND(FocusRing) {
  kind.Field("spinRing", &FocusRing::spinRing)
      .Field("buttonFrame", &FocusRing::buttonFrame)
      .Field("margin", &FocusRing::margin);
}

}  // namespace spinsight
