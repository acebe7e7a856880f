/*
 * Prints the level list's node tree, down to four levels below its root, for reading by eye; it
 * asserts nothing.
 */
#include <gtest/gtest.h>
#include <iostream>
#include "engine/ui/rect_transform.h"
#include "ui_screens_rig.h"
namespace {
void Print(engine::Node* n, int depth) {
  if (depth > 4) return;
  auto* rt = n->GetComponent<engine::RectTransform>();
  std::cout << std::string(depth * 2, ' ') << n->Name() << " active=" << n->ActiveSelf() << " scale=" << n->LocalScale().x;
  if (rt) { auto r = rt->CanvasRect(); std::cout << " rect=" << r.x << "," << r.y << " " << r.width << "x" << r.height; }
  std::cout << "\n";
  for (auto* c : n->Children()) Print(c, depth + 1);
}
TEST(ZzDebug, List) {
  // At level 30 the game opens on the list, so the printed nodes are in their shown state.
  screens_test::Screens s(screens_test::Returning(30));
  s.Frames(3);
  Print(s.Find("Canvas/ListLevel"), 0);
}
}
