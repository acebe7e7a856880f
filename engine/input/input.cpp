/*
 * Turns pointer, key and pad events that arrive at any time into one steady state per frame. The
 * Feed and Inject calls only queue; BeginFrame swaps the queues out and runs each pointer event
 * through Apply in arrival order. Apply keeps the list of touches and lets one source at a time,
 * the mouse or a finger, hold the primary button.
 */
#include "engine/input/input.h"

#include <algorithm>

namespace engine {

void Input::Inject(PointerPhase phase, Vec2 screen) {
  if (isInjectedTouch_)
    FeedTouch(phase, kInjectedFinger, screen);
  else
    FeedMouse(phase, screen);
}

void Input::FeedMouse(PointerPhase phase, Vec2 screen) { pending_.push_back({phase, kMouse, screen}); }

void Input::FeedTouch(PointerPhase phase, std::int64_t finger, Vec2 screen) {
  pending_.push_back({phase, finger, screen});
}

// Position survives a reset and no release is reported. A finger still down is forgotten, so its
// later moves and its lift match no touch and are dropped.
void Input::Reset() {
  pending_.clear();
  pendingKeys_.clear();
  keyPresses_.clear();
  pendingPad_.clear();
  padPresses_.clear();
  touches_.clear();
  ignoredFingers_.clear();
  isPressed_ = isDown_ = isUp_ = false;
  delta_ = {};
}

Vec2 Input::TouchPosition(int index) const noexcept {
  if (index < 0 || index >= TouchCount()) return {};
  return touches_[static_cast<std::size_t>(index)].position;
}

void Input::BeginFrame() {
  isDown_ = isUp_ = false;
  delta_ = {};
  // Lifted touches stay listed for the frame of their lift and go here, before new events apply.
  std::erase_if(touches_, [](const Touch& t) { return t.isEnded; });
  std::vector<Event> events;
  events.swap(pending_);
  for (const Event& e : events) Apply(e);
  keyPresses_.clear();
  keyPresses_.swap(pendingKeys_);
  padPresses_.clear();
  padPresses_.swap(pendingPad_);
}

// Adds up, so several moves in one frame sum: 0 to 3 to 5 gives a delta of 5.
void Input::MovePrimary(Vec2 to) {
  delta_ = delta_ + (to - position_);
  position_ = to;
}

void Input::Apply(const Event& e) {
  if (e.source == kMouse) {
    // The mouse moves the pointer unless a finger holds it.
    const bool isFingerHolding = isPressed_ && primary_ != kMouse;
    if (!isFingerHolding) MovePrimary(e.position);
    if (e.phase == PointerPhase::Press && !isPressed_) {
      isPressed_ = isDown_ = true;
      primary_ = kMouse;
    } else if (e.phase == PointerPhase::Release && isPressed_ && primary_ == kMouse) {
      isPressed_ = false;
      isUp_ = true;
    }
    return;
  }

  const auto ignored = std::find(ignoredFingers_.begin(), ignoredFingers_.end(), e.source);
  if (ignored != ignoredFingers_.end()) {
    if (e.phase == PointerPhase::Release) ignoredFingers_.erase(ignored);
    return;
  }
  auto touch = std::find_if(touches_.begin(), touches_.end(),
                            [&](const Touch& t) { return t.finger == e.source && !t.isEnded; });
  switch (e.phase) {
    case PointerPhase::Press: {
      if (touch != touches_.end()) return;  // already down
      const bool isOtherDown = std::any_of(touches_.begin(), touches_.end(),
                                           [](const Touch& t) { return !t.isEnded; });
      // A lifted finger does not count as down, so another may land in the same frame.
      if (!isMultiTouch_ && isOtherDown) {
        ignoredFingers_.push_back(e.source);
        return;
      }
      touches_.push_back({e.source, e.position, false});
      // Later fingers are only listed as touches; when the primary one lifts, none of them takes
      // over.
      if (!isPressed_) {
        isPressed_ = isDown_ = true;
        primary_ = e.source;
        position_ = e.position;  // a finger lands; it did not travel there
      }
      return;
    }
    case PointerPhase::Move:
      if (touch == touches_.end()) return;
      touch->position = e.position;
      if (isPressed_ && primary_ == e.source) MovePrimary(e.position);
      return;
    case PointerPhase::Release:
      if (touch == touches_.end()) return;
      touch->position = e.position;
      touch->isEnded = true;
      if (isPressed_ && primary_ == e.source) {
        MovePrimary(e.position);
        isPressed_ = false;
        isUp_ = true;
      }
      return;
  }
}

}  // namespace engine
