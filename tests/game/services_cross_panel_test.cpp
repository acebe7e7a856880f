// The cross-promotion panel: moved into the asking screen's container, revealed after the
// delay with one cached promotion playing, and its tap opening that game's link.
#include <gtest/gtest.h>

#include <set>

#include "engine/platform/automation.h"
#include "engine/render/display.h"
#include "engine/render/renderer.h"
#include "engine/render/scene_render.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/canvas_scaler.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "engine/video/video_player.h"
#include "services/cross_ads_event.h"
#include "services/cross_ads_panel.h"
#include "services_cross_rig.h"

namespace services_test {
namespace {

using spinsight::AdsInfor;

// Stands in for a promotion across these tests: ID 7 picks its cache file, "Seven" is the label
// they look for, and the link is what a tap has to open.
const AdsInfor kSeven(7, "http://v.example.com/7.mp4", "https://www.example.com/seven", "Seven");

// A screen canvas with a container and the event that asks for the panel in it.
struct Screen {
  // The event sits on the canvas node and the container is that node's child, so
  // container->Parent() is the canvas, and destroying it takes the event, the container and a
  // panel moved into it along.
  explicit Screen(CrossRig& rig, const std::string& name) {
    engine::Node* canvasNode = rig.world.scene->Root()->CreateChild(name);
    canvasNode->AddComponent<engine::CanvasScaler>();
    canvasNode->AddComponent<engine::Canvas>();
    container = canvasNode->CreateChild("Container");
    container->AddComponent<engine::RectTransform>()->sizeDelta = {360, 260};
    event = canvasNode->AddComponent<spinsight::CrossAdsEvent>();
    event->container = container;
  }
  // Both pointers borrow from the scene. Screen has no destructor, so the canvas stays when a
  // Screen goes, and the pointers must not be used after the canvas is destroyed.
  engine::Node* container = nullptr;
  spinsight::CrossAdsEvent* event = nullptr;
};

// One cached promotion in slot 0.
void Cache(CrossRig& rig, const AdsInfor& record = kSeven) {
  // A promotion is playable when three things agree: a record in the slot, a video file under that
  // record's ID, and a count that reaches the slot.
  rig.SetSlot(0, record);
  rig.SetCache(record.ID, FixtureVideo());
  rig.world.prefs.SetInt("CROSS_TOTAL", 1);
}

// Dereferences crossAdsPanel unchecked, so call it while the panel exists and not after its screen
// was destroyed.
engine::Node* Panel(CrossRig& rig) { return rig.cross->crossAdsPanel->GetNode(); }

TEST(CrossPanel, RevealsTheCachedPromotionAfterTheDelay) {
  CrossRig rig;
  Cache(rig);
  Screen menu(rig, "Menu");
  menu.event->ShowCrossAds();
  EXPECT_EQ(Panel(rig)->Parent(), menu.container);
  EXPECT_TRUE(Panel(rig)->ActiveInHierarchy());
  // The two runs add up to 0.95 s after the request: still hidden at 0.45 s, at full scale and
  // alpha by 0.95 s.
  rig.world.RunFor(0.45);
  EXPECT_FALSE(rig.cross->tv->ActiveSelf()) << "hidden during the delay";

  rig.world.RunFor(0.1 + 0.35 + 0.05);
  EXPECT_TRUE(rig.cross->tv->ActiveInHierarchy());
  EXPECT_TRUE(rig.cross->obcrossinstall->ActiveInHierarchy());
  EXPECT_FLOAT_EQ(rig.cross->tv->LocalScale().x, 1.0f);
  EXPECT_FLOAT_EQ(rig.cross->tvcg->alpha, 1.0f);
  EXPECT_EQ(rig.cross->txtShowName->text, "Seven");
  ASSERT_TRUE(rig.cross->input.has_value());
  EXPECT_EQ(rig.cross->input->ID, 7);
  EXPECT_TRUE(rig.cross->videoPlayer->IsPlaying());
  // Taken after the reveal, so the later comparison proves playback goes on rather than just
  // having started.
  const auto shown = rig.cross->videoPlayer->FrameIndex();
  rig.world.RunFor(0.3);
  EXPECT_GT(rig.cross->videoPlayer->FrameIndex(), shown) << "frames advance on the game clock";
}

TEST(CrossPanel, WithoutACachedVideoThePanelStaysEmpty) {
  struct Case {
    int total;
    bool hasFile;
  };
  // Each case breaks one condition: with total 0 the slot is not counted although its file exists,
  // with total 1 the slot is counted but has no file.
  for (const Case c : {Case{0, true}, Case{1, false}}) {
    CrossRig rig;
    rig.SetSlot(0, kSeven);
    if (c.hasFile) rig.SetCache(7, FixtureVideo());
    rig.world.prefs.SetInt("CROSS_TOTAL", c.total);
    Screen menu(rig, "Menu");
    menu.event->ShowCrossAds();
    // Two seconds is more than twice the 0.95 s in which a good promotion is fully shown, so a
    // hidden screen here is not just the delay.
    rig.world.RunFor(2);
    EXPECT_TRUE(Panel(rig)->ActiveInHierarchy());
    EXPECT_FALSE(rig.cross->tv->ActiveSelf());
    EXPECT_FALSE(rig.cross->input.has_value());
  }
}

TEST(CrossPanel, AnUnreadableSlotIsLoggedAndSkipped) {
  CrossRig rig;
  Cache(rig);
  // The bad record sits behind the good one and the total of 2 makes the panel read it. With slot
  // 0 the only usable entry, whichever way the panel picks, the label must be "Seven".
  rig.world.prefs.SetString("adsInfor1", "{not json");
  rig.world.prefs.SetInt("CROSS_TOTAL", 2);
  Screen menu(rig, "Menu");
  menu.event->ShowCrossAds();
  rig.world.RunFor(1);
  EXPECT_EQ(rig.world.CountLines("cant load Ads infor"), 1);
  EXPECT_EQ(rig.cross->txtShowName->text, "Seven");
}

TEST(CrossPanel, AStoredRecordWithAnIdOutsideTheIntRangeIsUnreadable) {
  // One above the largest 32-bit int, one below the smallest, and the largest unsigned 64-bit
  // value, which would turn into -1 if it were merely cut to 32 bits.
  for (const char* id : {"2147483648", "-2147483649", "18446744073709551615"})
    EXPECT_FALSE(AdsInfor::FromJson(std::string(R"({"ID": )") + id + "}")) << id;
  // A negative ID inside the range is accepted. value_or keeps a failed parse from dereferencing
  // an empty optional.
  EXPECT_EQ(AdsInfor::FromJson(R"({"ID": -5})").value_or(AdsInfor{}).ID, -5);
}

TEST(CrossPanel, MovesBetweenScreensAndHidesFromAny) {
  CrossRig rig;
  Cache(rig);
  Screen menu(rig, "Menu");
  Screen popup(rig, "Popup");
  menu.event->ShowCrossAds();
  rig.world.RunFor(1);
  popup.event->ShowCrossAds();
  EXPECT_EQ(Panel(rig)->Parent(), popup.container);
  // No frame has run since the second request, so this is the state ShowCrossAds itself leaves:
  // the first show's scale is reset at once, not on the next update.
  EXPECT_EQ(rig.cross->tv->LocalScale().x, 0.0f) << "each show scales the screen in anew";
  menu.event->HideCrossAds();  // whichever container it is in now
  EXPECT_FALSE(Panel(rig)->ActiveSelf());
  EXPECT_FALSE(rig.cross->tv->ActiveSelf());
  EXPECT_FALSE(rig.cross->obcrossinstall->ActiveSelf());
  // ActiveInHierarchy is checked rather than ActiveSelf, because the late reveal may switch the
  // screen's own flag on while the inactive panel above still keeps it from showing.
  rig.world.RunFor(1);  // the pending reveal runs, but inside the hidden panel
  EXPECT_FALSE(rig.cross->tv->ActiveInHierarchy());
}

TEST(CrossPanel, AScreenDestroyedWithThePanelInItLeavesNoDanglingPanel) {
  CrossRig rig;
  Cache(rig);
  Screen popup(rig, "Popup");
  popup.event->ShowCrossAds();
  // 0.2 s is well inside the delay, as the screen is still hidden 0.45 s after a request.
  rig.world.RunFor(0.2);  // the reveal is still pending
  popup.container->Parent()->Destroy();
  rig.world.Frame();
  EXPECT_FALSE(rig.cross->HasPanel());
  EXPECT_EQ(rig.cross->tv, nullptr);
  rig.world.RunFor(1);  // the pending reveal finds nothing to show
  Screen menu(rig, "Menu");
  // Show, hide and the link call must all get by without a panel, since nothing rebuilds it in
  // this test.
  menu.event->ShowCrossAds();
  menu.event->HideCrossAds();
  rig.cross->LoadLinkGame();
  // The automation dump is read after the panel is gone too, so its crossAds field has to answer
  // null instead of reaching into destroyed nodes.
  for (const auto& [name, field] : rig.world.context.automation->DumpFields()) {
    if (name == "crossAds") {
      EXPECT_TRUE(field(*rig.world.scene).is_null());
    }
  }
}

TEST(CrossPanel, ATapOpensTheShownGameOnceAndNothingBeforeAPromotion) {
  CrossRig rig;
  Screen menu(rig, "Menu");
  menu.event->ShowCrossAds();  // nothing cached: the tap handler is set, no promotion picked
  rig.world.RunFor(1);
  rig.cross->crossAdsPanel->ClickCross();
  EXPECT_TRUE(rig.world.context.links->History().empty());
  EXPECT_EQ(rig.cross->txtShowName->text, "");

  Cache(rig);
  // Repeated shows must not stack tap handlers: if each added one, the single tap below would open
  // the link several times and the history would hold more than one entry.
  for (int i = 0; i < 5; ++i) {
    menu.event->ShowCrossAds();
    rig.world.RunFor(1);
  }
  rig.cross->crossAdsPanel->ClickCross();
  EXPECT_EQ(rig.world.context.links->History(), std::vector<std::string>{kSeven.GameUrl});
}

TEST(CrossPanel, OfflineTheTapSaysConnectInternet) {
  CrossRig rig;
  Cache(rig);
  Screen menu(rig, "Menu");
  menu.event->ShowCrossAds();
  rig.world.RunFor(1);
  std::string error;
  // The network goes off after the reveal, when the label already reads "Seven", so the new text
  // can only come from the tap. It stays off for the second show, which proves that a reveal from
  // the cache needs no connection.
  ASSERT_TRUE(rig.world.context.automation->RunControl("network", "0", error)) << error;
  rig.cross->crossAdsPanel->ClickCross();
  EXPECT_EQ(rig.cross->txtShowName->text, "Connect Internet!");
  EXPECT_TRUE(rig.world.context.links->History().empty());
  menu.event->ShowCrossAds();
  rig.world.RunFor(1);
  EXPECT_EQ(rig.cross->txtShowName->text, "Seven") << "until the next reveal";
}

TEST(CrossPanel, TheVideoShowsInThePanelOnScreen) {
  CrossRig rig;
  engine::DisplayOptions options;
  options.isHeadless = true;
  std::string error;
  auto display = engine::Display::Open(options, rig.world.log, error);
  ASSERT_TRUE(display) << error;
  rig.world.context.renderer = &display->GetRenderer();
  Cache(rig);
  Screen menu(rig, "Menu");
  menu.event->ShowCrossAds();
  rig.world.RunFor(1.5);

  auto* rect = rig.cross->tv->GetComponent<engine::RectTransform>();
  ASSERT_NE(rect, nullptr);
  // As used below, corners 0 and 1 bound the rectangle vertically and corners 0 and 3
  // horizontally.
  const auto corners = rect->ScreenCorners();
  engine::Renderer& renderer = display->GetRenderer();
  auto distinctColours = [&] {
    engine::RenderScene(*rig.world.scene, renderer, nullptr);
    const auto pixels = renderer.ReadPixels();
    std::set<std::uint32_t> colours;
    const int w = renderer.ScreenWidth(), h = renderer.ScreenHeight();
    // Samples every third pixel, two pixels in from the edges, so the border does not add colours
    // of its surroundings.
    for (int y = static_cast<int>(corners[0].y) + 2; y < static_cast<int>(corners[1].y) - 2; y += 3)
      for (int x = static_cast<int>(corners[0].x) + 2; x < static_cast<int>(corners[3].x) - 2; x += 3) {
        // Screen y counts up from the bottom while the pixel rows start at the top, hence the
        // flip. With w = 200 and h = 100, the point x = 5, y = 0 lies in row 99, at byte (99 * 200
        // + 5) * 4 = 79220.
        const std::size_t i = (static_cast<std::size_t>(h - 1 - y) * static_cast<std::size_t>(w) +
                               static_cast<std::size_t>(x)) * 4;
        // Packs the first three channels into one number and leaves the fourth out, so a
        // difference in alpha alone does not count as a colour.
        colours.insert(static_cast<std::uint32_t>(pixels[i]) << 16 | pixels[i + 1] << 8 | pixels[i + 2]);
      }
    return colours;
  };
  // A collapsed rectangle would give the loops next to nothing to sample. This width guarantees
  // about thirty columns.
  ASSERT_GT(corners[3].x - corners[0].x, 100.0f);
  const auto colours = distinctColours();
  EXPECT_GT(colours.size(), 20u) << "the test pattern, not a blank screen";
  // display is declared after rig and so is destroyed first; the world must not keep a pointer to
  // its renderer while it is torn down.
  rig.world.context.renderer = nullptr;
}

}  // namespace
}  // namespace services_test
