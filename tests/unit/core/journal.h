#pragma once
// A component that writes each hook it receives into a shared journal.
#include <functional>
#include <string>
#include <vector>

#include "engine/core/component.h"

namespace engine::test {

using Journal = std::vector<std::string>;

// Listed first among a fixture's bases so that the journal outlives the scene, whose
// destruction still writes to it.
struct JournalHolder {
  Journal journal;
};

class Recorder : public Component {
 public:
  Recorder(std::string label, Journal* journal) : label_(std::move(label)), journal_(journal) {}

  // Optional actions run inside a hook, after it is recorded.
  std::function<void()> onCreated, onUpdate, onDestroyed;

 protected:
  void Created() override {
    Write("created");
    if (onCreated) onCreated();
  }
  void Start() override { Write("start"); }
  void Update() override {
    Write("update");
    if (onUpdate) onUpdate();
  }
  void OnPause(bool paused) override { Write(paused ? "paused" : "resumed"); }
  void OnDestroyed() override {
    Write("destroyed");
    if (onDestroyed) onDestroyed();
  }

 private:
  void Write(const char* hook) { journal_->push_back(label_ + " " + hook); }
  std::string label_;
  Journal* journal_;
};

}  // namespace engine::test
