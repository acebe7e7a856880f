#pragma once
// Small component kinds the template tests author against.
#include <memory>
#include <string>
#include <vector>

#include "engine/assets/handler_list.h"
#include "engine/core/kind.h"
#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/node.h"

namespace engine {
struct Kinds;
}

namespace assets_test {

// The engine's kinds and these probes.
std::shared_ptr<const engine::Kinds> ProbeKinds();

// An asset type known only to these tests: the text of a file under notes/.
struct Note {
  std::string text;
};

enum class Shape { Circle, Box, Polygon = 7 };

struct Step {
  float angle = 0;
  engine::Node* target = nullptr;
  std::vector<int> listIds;
};

class ProbeBase : public engine::Component {
  SPINSIGHT_KIND(ProbeBase, engine::Component)
 public:
  int hp = 0;
  void Heal(int amount) { hp += amount; }
};

// Derives from ProbeBase without declaring it to the registry.
class ProbeChild : public ProbeBase {
  SPINSIGHT_KIND(ProbeChild, ProbeBase)
 public:
  std::string tag;
};

class Probe : public ProbeBase {
  SPINSIGHT_KIND(Probe, ProbeBase)
 public:
  enum class Mode { Off, Blink, Glow };

  Probe() { ++constructed; }

  bool isOn = false;
  int count = 0;
  float speed = 0;
  double precise = 0;
  float reach = 1;  // a length: above 0
  unsigned char small = 0;
  std::string label;
  engine::Vec2 size{};
  engine::Vec3 offset{};
  engine::Color tint{};
  Shape shape = Shape::Circle;
  Mode mode = Mode::Off;
  engine::Node* other = nullptr;
  ProbeBase* peer = nullptr;
  Probe* twin = nullptr;
  std::shared_ptr<Note> note;
  Step step;
  std::vector<Step> listSteps;
  std::vector<ProbeBase*> listPeers;
  std::vector<bool> listFlags;
  std::vector<std::string> listNames;
  engine::HandlerList onClick;

  // What the created hook saw.
  bool isCreatedWithPeer = false;
  int createdCount = -1;
  std::vector<std::string> listCalls;

  void Bump() { listCalls.push_back("Bump"); }
  void Add(int n) { listCalls.push_back("Add " + std::to_string(n)); }
  void Say(const std::string& s) { listCalls.push_back("Say " + s); }
  void Toggle(bool on) { listCalls.push_back(on ? "Toggle on" : "Toggle off"); }
  void Scale(float f) { listCalls.push_back("Scale " + std::to_string(f)); }
  void SetTitle(const std::string& s) { label = "title:" + s; }

  static inline int constructed = 0;
  static inline std::vector<std::string> listCreated;  // node names, in created order

 protected:
  void Created() override {
    isCreatedWithPeer = peer != nullptr;
    createdCount = count;
    listCreated.push_back(GetNode()->Name());
  }
};

}  // namespace assets_test
