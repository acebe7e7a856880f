#pragma once
#include <memory>

#include "engine/core/kind.h"
#include "engine/ui/graphic.h"

namespace engine {

class Texture;

// A texture given from code (a video frame, a downloaded picture) over the node's rectangle.
// uvRect picks the part shown, in 0..1 of the texture from its bottom-left.
class RawImage : public Graphic {
  SPINSIGHT_KIND(RawImage, Graphic)
 public:
  std::shared_ptr<Texture> texture;
  UiRect uvRect{0, 0, 1, 1};

  void DrawInCanvas(const UiDrawContext& context) override;
};

}  // namespace engine
