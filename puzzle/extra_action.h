#pragma once
#include <memory>
#include <vector>

#include "engine/core/kind.h"
#include "engine/core/component.h"
#include "events/callback.h"

namespace engine {
class AudioClip;
class Node;
}  // namespace engine

namespace spinsight {

enum class ExtraActionType { BeforeWin = 0, BeforeLose = 1 };

// A short show before the win or lose pose: hides some nodes, shows the action node's own
// children for actionDuration, plays a sound. Its node must stay active while it plays.
class ExtraAction : public engine::Component {
  SPINSIGHT_KIND(ExtraAction, engine::Component)

 public:
  ExtraActionType type = ExtraActionType::BeforeWin;
  std::vector<engine::Node*> listObjectHide;
  // The direct children of the action's node, hidden until the action plays.
  std::vector<engine::Node*> listObjectShow;
  float actionDuration = 0;
  std::shared_ptr<engine::AudioClip> actionSound;

  // onComplete runs after actionDuration, once the shown nodes are hidden again.
  void Action(Callback<> onComplete);

 protected:
  void Start() override;
};

}  // namespace spinsight
