#include "engine/render/renderer.h"

#include "engine/render/texture.h"

namespace engine {

void Renderer::DrawTexture(const Texture& texture, const Affine& quad, Color tint) {
  DrawTexture(texture,
              {0, 0, static_cast<float>(texture.Width()), static_cast<float>(texture.Height())},
              quad, tint);
}

}  // namespace engine
