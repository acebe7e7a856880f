#pragma once
#include <memory>

namespace engine {
class AudioClip;
class Node;
}  // namespace engine

namespace spinsight {

class StaticItem;

// The mover's own lose pose (and lose sound) for one lose target.
struct MultiPoseLose {
  engine::Node* poseLose = nullptr;
  StaticItem* targetLose = nullptr;
  std::shared_ptr<engine::AudioClip> soundLose;
};

}  // namespace spinsight
