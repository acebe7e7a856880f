// The five component hooks: when and in which order they run.
#include <memory>

#include <gtest/gtest.h>

#include "unit/core/journal.h"
#include "unit/core/scene_fixture.h"

namespace engine {
namespace {

using test::Journal;
using test::Recorder;

// Checks when component hooks run and in what order, by comparing the journal that Recorder
// components write. Creation happens as soon as a component is on an active node of the scene;
// start and update come with the frame, and destruction at its end. A test changes the tree, calls
// Frame where needed, and reads the journal through Take.
class Lifecycle : public test::JournalHolder, public test::SceneFixture {
 protected:
  Recorder* Add(Node* n, const char* label) { return n->AddComponent<Recorder>(label, &journal); }
  // Hands over the journal and leaves it empty, so each check sees only the hooks since the one
  // before.
  Journal Take() { return std::exchange(journal, {}); }
};

TEST_F(Lifecycle, HooksRunInOrderOverAComponentsLife) {
  Node* n = Root()->CreateChild("n");
  Add(n, "a");
  EXPECT_EQ(Take(), (Journal{"a created"}));
  Frame();
  EXPECT_EQ(Take(), (Journal{"a start", "a update"}));
  Frame();
  EXPECT_EQ(Take(), (Journal{"a update"}));
  scene.SetPaused(true);
  scene.SetPaused(false);
  EXPECT_EQ(Take(), (Journal{"a paused", "a resumed"}));
  n->Destroy();
  EXPECT_TRUE(Take().empty());  // deferred
  Frame();
  EXPECT_EQ(Take(), (Journal{"a update", "a destroyed"}));
  Frame();
  EXPECT_TRUE(Take().empty());
}

TEST_F(Lifecycle, EveryFrameHooksFollowCreationOrderNotTreeOrder) {
  Node* first = Root()->CreateChild("first");
  Node* second = Root()->CreateChild("second");
  Add(second, "s");
  Add(first, "f");
  Add(second, "s2");
  Take();
  Frame();
  // Components were added as s, f, s2, although first precedes second in the tree. All the starts
  // run before the first update.
  EXPECT_EQ(Take(), (Journal{"s start", "f start", "s2 start", "s update", "f update",
                             "s2 update"}));
}

TEST_F(Lifecycle, AComponentAddedDuringAFrameStartsOnTheNext) {
  Node* n = Root()->CreateChild("n");
  Recorder* a = Add(n, "a");
  bool added = false;
  a->onUpdate = [&] {
    // The exchange returns the old value, so the component is added on the first update only. It
    // is created at once, inside that update, but must wait a frame for its start.
    if (!std::exchange(added, true)) Add(n, "late");
  };
  Frame();
  EXPECT_EQ(Take(), (Journal{"a created", "a start", "a update", "late created"}));
  Frame();
  EXPECT_EQ(Take(), (Journal{"late start", "a update", "late update"}));
}

TEST_F(Lifecycle, DisabledOrInactiveComponentsGetNoFrameHooks) {
  Node* n = Root()->CreateChild("n");
  Recorder* a = Add(n, "a");
  a->enabled = false;
  Frame();
  EXPECT_EQ(Take(), (Journal{"a created"}));
  // Start is put off, not lost: it comes on the first frame where the component is enabled and its
  // node active together.
  a->enabled = true;
  n->SetActive(false);
  Frame();
  EXPECT_TRUE(Take().empty());
  n->SetActive(true);
  Frame();
  EXPECT_EQ(Take(), (Journal{"a start", "a update"}));  // created only once
}

TEST_F(Lifecycle, AnInactiveSubtreeIsCreatedWhenItFirstBecomesActive) {
  Node* panel = Root()->CreateChild("panel");
  panel->SetActive(false);
  Node* child = panel->CreateChild("child");
  Node* hidden = panel->CreateChild("hidden");
  hidden->SetActive(false);
  Add(panel, "panel");
  Add(child, "child");
  Recorder* h = Add(hidden, "hidden");
  Frame();
  scene.SetPaused(true);  // only created components hear it
  EXPECT_TRUE(Take().empty());
  EXPECT_FALSE(h->IsCreated());

  panel->SetActive(true);
  EXPECT_EQ(Take(), (Journal{"panel created", "child created"}));
  // Activating a second time must not create the components again, so the journal stays empty.
  panel->SetActive(false);
  panel->SetActive(true);
  EXPECT_TRUE(Take().empty());
  hidden->SetActive(true);
  EXPECT_EQ(Take(), (Journal{"hidden created"}));
}

TEST_F(Lifecycle, ADetachedTreeIsCreatedWhenAttachedWithItsFieldsInPlace) {
  auto tree = std::make_unique<Node>("tree");
  Node* leaf = tree->CreateChild("leaf");
  Recorder* r = leaf->AddComponent<Recorder>("leaf", &journal);
  // Set while the tree is still detached: creation waits for AddChild, so the hook finds this
  // action and the leaf's parent in place.
  r->onCreated = [&] { journal.push_back("sees parent " + leaf->Parent()->Name()); };
  EXPECT_TRUE(Take().empty());
  Root()->AddChild(std::move(tree));
  EXPECT_EQ(Take(), (Journal{"leaf created", "sees parent tree"}));
}

TEST_F(Lifecycle, DestroyedRunsOnlyForCreatedComponents) {
  Node* n = Root()->CreateChild("n");
  Node* off = n->CreateChild("off");
  off->SetActive(false);
  Add(n, "n");
  Add(off, "off");
  Take();
  n->Destroy();
  Frame();
  // The component on the inactive node was never created, so it goes without a destroyed line, but
  // it must leave the live count too.
  EXPECT_EQ(Take(), (Journal{"n start", "n update", "n destroyed"}));
  EXPECT_EQ(scene.LiveComponentCount(), 0u);
}

}  // namespace
}  // namespace engine
