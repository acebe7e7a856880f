// Sprite renderers and cameras authored in templates, with sprites from the data folder.
#include <gtest/gtest.h>

#include "engine/assets/resource_loader.h"
#include "engine/core/context.h"
#include "engine/core/scene.h"
#include "engine/platform/log.h"
#include "engine/render/camera.h"
#include "engine/render/sprite.h"
#include "engine/render/sprite_renderer.h"
#include "engine/time/clock.h"
#include "engine/world/world.h"

namespace {

// Each test gets a new world with its own loader, which the world owns. The order of the members
// matters: the loader is given the address of the log, so log has to be bound before it.
class RenderTemplate : public ::testing::Test {
 protected:
  engine::World world;
  engine::Log& log = world.GetLog();
  engine::ResourceLoader& loader =
      world.Install(std::make_unique<engine::ResourceLoader>(SPINSIGHT_FIXTURES, &log));
  engine::EngineContext& context = world.Context();
  engine::Scene& scene = world.GetScene();
};

// Goes from text to template to live nodes, then reads the values back from the components, so a
// field lost at either step shows.
TEST_F(RenderTemplate, FieldsAndSpriteAssetLoad) {
  auto tpl = loader.ParseTemplateText(R"({"name": "Root", "children": [
      {"name": "Eye", "position": [0, 0, -10],
       "components": [{"kind": "Camera", "orthographicSize": 6.4, "backgroundColor": [0.1, 0.2, 0.3, 1]}]},
      {"name": "Piece", "scale": [-1, 1],
       "components": [{"kind": "SpriteRenderer", "sprite": "sprites/atlas", "color": [1, 0.5, 0.25, 0.75],
                       "sortingOrder": 3, "flipX": true, "flipY": false}]}]})",
                                      "inline");
  // ASSERT, as the template is dereferenced next.
  ASSERT_TRUE(tpl);
  engine::Node* root = loader.Instantiate(*tpl, scene.Root());
  ASSERT_TRUE(root);
  auto* camera = root->Find("Eye")->GetComponent<engine::Camera>();
  ASSERT_TRUE(camera);
  EXPECT_FLOAT_EQ(camera->orthographicSize, 6.4f);
  EXPECT_EQ(camera->backgroundColor, (engine::Color{0.1f, 0.2f, 0.3f, 1}));
  // Nothing here sets the main camera by hand: instantiating the template has to do it.
  EXPECT_EQ(context.mainCamera, camera);

  auto* piece = root->Find("Piece")->GetComponent<engine::SpriteRenderer>();
  ASSERT_TRUE(piece);
  ASSERT_TRUE(piece->sprite);
  // Two texels in from the left, at the top, 2 × 2 in size: a part of the atlas, not the whole
  // image.
  EXPECT_EQ(piece->sprite->rect, (engine::PixelRect{2, 0, 2, 2}));  // from the sidecar
  // Compares the objects, not their contents: a second load has to give the very same sprite.
  EXPECT_EQ(piece->sprite, loader.Load<engine::Sprite>("sprites/atlas"));  // cached
  EXPECT_EQ(piece->color, (engine::Color{1, 0.5f, 0.25f, 0.75f}));
  EXPECT_EQ(piece->SortingOrder(), 3);
  EXPECT_TRUE(piece->flipX);
  EXPECT_FALSE(piece->flipY);
}

TEST_F(RenderTemplate, ABadSpriteFailsTheTemplateNamingTheField) {
  std::string error;
  // The line is only a view, so its characters are copied into the string; each new line replaces
  // the last.
  log.AddSink([&](engine::Log::Level, std::string_view line) { error = line; });
  auto tpl = loader.ParseTemplateText(
      R"({"name": "Root", "components": [{"kind": "SpriteRenderer", "sprite": "sprites/bad_rect"}]})",
      "inline");
  // The failure has to come from parsing, before any node is made.
  EXPECT_FALSE(tpl);
  EXPECT_NE(error.find("sprite"), std::string::npos) << error;
  EXPECT_NE(error.find("outside"), std::string::npos) << error;
}

}  // namespace
