/*
 * Maps points between world space and screen pixels for an orthographic view, and draws the scene
 * through it. Both point conversions go through WorldToScreenMatrix, which reads the screen size
 * and node position on each call, so nothing cached goes stale after a resize or move.
 */
#include "engine/render/camera.h"

#include "engine/assets/field_codec.h"
#include "engine/assets/registry.h"
#include "engine/core/context.h"
#include "engine/core/node.h"
#include "engine/core/scene.h"
#include "engine/render/renderer.h"
#include "engine/render/scene_render.h"

namespace engine {

SPINSIGHT_REGISTER_KIND(Camera) {
  kind.Field("orthographicSize", &Camera::orthographicSize)
      .Field("backgroundColor", &Camera::backgroundColor);
}

Vec2 Camera::ScreenSize() const {
  if (screenSizeOverride_) return *screenSizeOverride_;
  const Renderer& r = *Context().renderer;
  return {static_cast<float>(r.ScreenWidth()), static_cast<float>(r.ScreenHeight())};
}

float Camera::Aspect() const {
  const Vec2 s = ScreenSize();
  return s.y > 0 ? s.x / s.y : 1.0f;
}

Affine Camera::WorldToScreenMatrix() const {
  const Vec2 s = ScreenSize();
  const Vec3 eye = GetNode() ? GetNode()->Position() : Vec3{};
  // Pixels per world unit: height 1280 and orthographicSize 5 give 1280 / 10 = 128.
  const float k = orthographicSize > 0 ? s.y / (2.0f * orthographicSize) : 1.0f;
  // The offsets centre the eye: at k = 128, width 720 and eye.x = 2, the offset is 360 - 256 =
  // 104, so world x 2 lands on 360.
  return {k, 0, 0, k, s.x * 0.5f - k * eye.x, s.y * 0.5f - k * eye.y, 0};
}

Vec3 Camera::WorldToScreen(Vec3 world) const {
  const Vec3 eye = GetNode() ? GetNode()->Position() : Vec3{};
  const Vec3 p = WorldToScreenMatrix().Apply({world.x, world.y, 0});
  return {p.x, p.y, world.z - eye.z};
}

Vec3 Camera::ScreenToWorld(Vec3 screen) const {
  const Vec3 eye = GetNode() ? GetNode()->Position() : Vec3{};
  const Vec3 p = WorldToScreenMatrix().Inverse().Apply({screen.x, screen.y, 0});
  // Depth bypasses the matrix; adding eye.z undoes WorldToScreen's subtraction.
  return {p.x, p.y, eye.z + screen.z};
}

void Camera::Render() {
  if (GetScene()) Render(*Context().renderer);
}

void Camera::Render(Renderer& renderer) {
  if (Scene* scene = GetScene()) RenderScene(*scene, renderer, this, backgroundColor);
}

void Camera::Created() {
  if (!Context().mainCamera) Context().mainCamera = this;
}

void Camera::OnDestroyed() {
  // Another camera's claim stays untouched, and no replacement is chosen here.
  if (Context().mainCamera == this) Context().mainCamera = nullptr;
}

}  // namespace engine
