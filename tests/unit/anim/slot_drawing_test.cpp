// What the slots draw: their sprites in draw order, on their bones, in the world and in a canvas.
#include <gtest/gtest.h>

#include "anim_harness.h"
#include "engine/anim/skeleton_animation.h"
#include "engine/render/camera.h"
#include "engine/render/renderer.h"
#include "engine/render/texture.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"

namespace {

using anim_test::AnimScene;
using engine::Affine;
using engine::Node;

// Keeps the textured quads it is asked to draw.
class RecordingRenderer final : public engine::Renderer {
 public:
  struct Draw {
    Affine quad;
    engine::Color tint;
  };
  std::vector<Draw> listDraw;

  int ScreenWidth() const noexcept override { return 720; }
  int ScreenHeight() const noexcept override { return 1280; }
  void Clear(engine::Color) override {}
  // Keeps only the quad and the tint, in call order, so an index into listDraw is the place in the
  // draw order. FillQuad records nothing, which leaves the counts in the tests to textured quads
  // alone.
  void DrawTexture(const engine::Texture&, engine::PixelRect, const Affine& quad,
                   engine::Color tint) override {
    listDraw.push_back({quad, tint});
  }
  void FillQuad(const Affine&, engine::Color) override {}
  void PushClipRect(engine::PixelRect) override {}
  void PopClipRect() override {}
  std::vector<std::uint8_t> ReadPixels() override { return {}; }
  bool Screenshot(const std::string&) override { return false; }
};

// A quad maps the unit square to its place on the target, so (0.5, 0.5) lands on its centre
// however it is turned or scaled.
engine::Vec3 Centre(const Affine& quad) { return quad.Apply({0.5f, 0.5f, 0}); }

class SlotDrawing : public AnimScene {
 protected:
  RecordingRenderer recorder;
};

// Camera path: after two frames the walker is drawn through the camera, and each quad's centre is
// compared with its bone's world position sent through the same view matrix.
TEST_F(SlotDrawing, WorldSlotsDrawInDrawOrderOnTheirBonesWithTheirColours) {
  ASSERT_TRUE(Spawn(R"({"name": "Stage", "children": [
    {"name": "Eye", "components": [{"kind": "Camera", "orthographicSize": 6.4}]},
    {"name": "Walker", "components": [{"kind": "SkeletonAnimation", "skeletonData": "anim/walker",
                                       "animationName": "walk"}]}]})"));
  auto* camera = scene.Find("Stage/Eye")->GetComponent<engine::Camera>();
  auto* anim = scene.Find("Stage/Walker")->GetComponent<engine::SkeletonAnimation>();
  Frames(2);  // t = 0.5
  camera->Render(recorder);
  ASSERT_EQ(recorder.listDraw.size(), 2u);
  const Affine view = camera->WorldToScreenMatrix();
  // Named by bone, not by slot: entry 0 is the torso on "body", entry 1 the glove on "hand".
  const char* order[] = {"body", "hand"};  // torso behind the glove
  for (std::size_t i = 0; i < 2; ++i) {
    SCOPED_TRACE(order[i]);
    const engine::Vec3 want = view.Apply(anim->FindBone(order[i])->Position());
    EXPECT_NEAR(Centre(recorder.listDraw[i].quad).x, want.x, 1e-2);
    EXPECT_NEAR(Centre(recorder.listDraw[i].quad).y, want.y, 1e-2);
  }
  // Half a second into a two-second fade from 1 to 0 leaves 1 - 0.5 / 2 = 0.75.
  EXPECT_NEAR(recorder.listDraw[0].tint.a, 0.75f, 1e-5);  // the torso fades over the walk
  EXPECT_EQ(recorder.listDraw[0].tint.g, 0);
}

// Canvas path: the quads come from the canvas without a camera, so the bone's position is taken in
// canvas space. The badge names no animation, which keeps the bones in the set-up pose.
TEST_F(SlotDrawing, CanvasSlotsDrawAtPixelSizeOnTheirBonesInCanvasSpace) {
  ASSERT_TRUE(Spawn(R"({"name": "Canvas", "components": [{"kind": "Canvas"}], "children": [
    {"name": "Badge", "position": [100, 50, 0], "scale": 10, "components": [
       {"kind": "RectTransform", "sizeDelta": [200, 200]},
       {"kind": "SkeletonAnimation", "skeletonData": "anim/walker"}]}]})"));
  auto* canvas = scene.Find("Canvas")->GetComponent<engine::Canvas>();
  Node* hand = scene.Find("Canvas/Badge/root/body/hand");
  Frame();
  engine::RenderContext context{recorder};
  canvas->Draw(context);
  ASSERT_EQ(recorder.listDraw.size(), 2u);
  // The bone's origin, (0, 0) in its own space, is where the centre of its slot's sprite belongs.
  const engine::Vec3 want = engine::UiLayout::InCanvas(*hand).matrix.Apply({0, 0, 0});
  // The glove is the second slot and so the second quad. Its width is measured below as the length
  // of the vector (a, b), because the hand is turned and a alone would not give it: 4 × 2 × 10 =
  // 80.
  const Affine& glove = recorder.listDraw[1].quad;
  EXPECT_NEAR(Centre(glove).x, want.x, 1e-3);
  EXPECT_NEAR(Centre(glove).y, want.y, 1e-3);
  // 4 pixels wide, × 2 from the hand bone, × 10 from the badge.
  EXPECT_NEAR(std::hypot(glove.a, glove.b), 80, 1e-3);
  EXPECT_NEAR(recorder.listDraw[0].tint.r, 1, 1e-6);
}

}  // namespace
