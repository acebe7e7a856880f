#pragma once
// The hint test level (tests/fixtures/flow/hint_level.json) loaded on its own, without a
// game controller: spins turned by setting their angle, steps reached by index.
#include <gtest/gtest.h>

#include <string>

#include "engine/core/node.h"
#include "engine/render/sprite_renderer.h"
#include "engine/time/path_animation.h"
#include "flow_harness.h"
#include "hints/hint.h"
#include "hints/hint_step.h"
#include "puzzle/level.h"
#include "puzzle/rotate_object.h"

namespace flowtest {

class HintLevel : public ::testing::Test {
 protected:
  void SetUp() override {
    root = h.Instantiate("hint_level.json");
    ASSERT_NE(root, nullptr);
    level = root->GetComponent<spinsight::Level>();
    ASSERT_NE(level, nullptr);
    hint = level->hint;
    ASSERT_NE(hint, nullptr);
    ASSERT_EQ(hint->listHintStep.size(), 5u);
    h.Frame();  // the spins list their items, the steps read their arrows
  }

  [[nodiscard]] spinsight::HintStep& Step(int i) const {
    return *hint->listHintStep.at(static_cast<std::size_t>(i));
  }
  [[nodiscard]] spinsight::RotateObject* Spin(const std::string& name) const {
    engine::Node* node = root->Find(name);
    return node ? node->GetComponent<spinsight::RotateObject>() : nullptr;
  }
  [[nodiscard]] spinsight::RotateObject* Spin(int i) const {
    return Spin("Spin" + std::to_string(i));
  }
  static void Turn(spinsight::RotateObject* spin, float angle) {
    spin->GetNode()->SetEulerAngles({0, 0, angle});
  }
  [[nodiscard]] static engine::Node* Arrow(const spinsight::HintStep& step) {
    return step.circle->GetNode();
  }
  [[nodiscard]] bool ArrowShown(int i) const { return Arrow(Step(i))->ActiveSelf(); }
  [[nodiscard]] engine::Node* Hand() const { return Step(0).handMove->GetNode(); }

  Harness h;
  engine::Node* root = nullptr;
  spinsight::Level* level = nullptr;
  spinsight::Hint* hint = nullptr;
};

}  // namespace flowtest
