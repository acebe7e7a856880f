#include "engine/render/renderer.h"

#include <algorithm>
#include <cmath>

#include "engine/render/texture.h"

namespace engine {

void Renderer::DrawTexture(const Texture& texture, const Affine& quad, Color tint) {
  DrawTexture(texture,
              {0, 0, static_cast<float>(texture.Width()), static_cast<float>(texture.Height())},
              quad, tint);
}

RowSpan RowsCrossedBy(const Affine& q, int width, int height) {
  // How far inside a quad's edge a pixel centre must lie to be surely covered.
  constexpr float kSlack = 0.25f;
  if (q.b != 0.0f || q.c != 0.0f) return {};
  const float x0 = std::min(q.tx, q.tx + q.a), x1 = std::max(q.tx, q.tx + q.a);
  const float y0 = std::min(q.ty, q.ty + q.d), y1 = std::max(q.ty, q.ty + q.d);
  if (!(x0 <= kSlack && x1 >= static_cast<float>(width) - kSlack)) return {};
  // Row r (from the top) has its centre at y = height - r - 0.5.
  const float h = static_cast<float>(height);
  const float first = std::ceil(h - y1 - 0.5f + kSlack), last = std::floor(h - y0 - 0.5f - kSlack);
  if (!(first <= last)) return {};
  return {static_cast<int>(std::clamp(first, 0.0f, h)), static_cast<int>(std::clamp(last + 1.0f, 0.0f, h))};
}

bool QuadCoversScreen(const Affine& quad, int width, int height) {
  return RowsCrossedBy(quad, width, height) == RowSpan{0, height};
}

RowSpan UncoveredRows(std::vector<RowSpan> covered, int height) {
  std::sort(covered.begin(), covered.end(), [](RowSpan a, RowSpan b) { return a.first < b.first; });
  RowSpan open{height, 0};
  int row = 0;  // rows before it are all covered or counted
  auto gap = [&](int first, int end) {
    if (end <= first) return;
    open.first = std::min(open.first, first);
    open.end = std::max(open.end, end);
  };
  for (const RowSpan s : covered) {
    if (s.IsEmpty()) continue;
    gap(row, std::min(s.first, height));
    row = std::max(row, s.end);
  }
  gap(row, height);
  return open.IsEmpty() ? RowSpan{} : open;
}

}  // namespace engine
