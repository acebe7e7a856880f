// One small template through the whole backend: drawn headless and probed pixel by pixel, then
// shown in a real window where a real X pointer click reaches a button's handler.
#include <SDL.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/assets/registry.h"
#include "engine/assets/resource_loader.h"
#include "engine/core/node.h"
#include "engine/core/scene.h"
#include "engine/input/input.h"
#include "engine/platform/log.h"
#include "engine/render/display.h"
#include "engine/render/render_path.h"
#include "engine/render/renderer.h"
#include "engine/render/scene_render.h"
#include "engine/time/clock.h"
#include "engine/time/tween_manager.h"
#include "engine/world/engine_kinds.h"
#include "engine/world/world.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;

class ClickProbe : public engine::Component {
  SPINSIGHT_KIND(ClickProbe, engine::Component)
 public:
  void Count() { ++clicks; }
  static inline int clicks = 0;
};

SPINSIGHT_REGISTER_KIND(ClickProbe) { kind.Operation("Count", &ClickProbe::Count); }

// The engine's kinds and this file's.
std::shared_ptr<const engine::Kinds> LocalKinds() {
  static const std::shared_ptr<const engine::Kinds> kinds = [] {
    auto k = std::make_shared<engine::Kinds>();
    engine::RegisterEngineKinds(*k);
    SpinsightRegisterKind_ClickProbe(k->registry);
    return std::shared_ptr<const engine::Kinds>(std::move(k));
  }();
  return kinds;
}

struct Rgb {
  int r, g, b;
};

// The probe's data: its template, its sprite and the game's fonts in one temporary data root.
fs::path MakeDataRoot() {
  const fs::path root = fs::path(::testing::TempDir()) / "backend_probe_data";
  fs::remove_all(root);
  const fs::path fixtures = fs::path(SPINSIGHT_FIXTURES) / "templates" / "probe";
  fs::create_directories(root / "sprites");
  fs::copy(fixtures / "backend_probe.json", root / "backend_probe.json");
  fs::copy(fixtures / "sprites" / "quadrants.png", root / "sprites" / "quadrants.png");
  fs::copy(fs::path(SPINSIGHT_DATA_DIR) / "fonts", root / "fonts", fs::copy_options::recursive);
  return root;
}

class Probe {
 public:
  explicit Probe(bool headless)
      : world(headless ? std::unique_ptr<engine::Clock>(std::make_unique<engine::SimulatedClock>())
                       : std::make_unique<engine::RealClock>(),
              LocalKinds()),
        loader(world.Install(
            std::make_unique<engine::ResourceLoader>(MakeDataRoot().string(), &world.GetLog()))) {
    engine::DisplayOptions options;
    options.isHeadless = headless;
    options.title = "Spinsight backend probe";
    std::unique_ptr<engine::Display> opened = engine::Display::Open(options, world.GetLog(), error);
    if (!opened) return;
    display = &world.InstallDisplay(std::move(opened));
    world.SetRenderEveryFrame(true);  // the probe reads back every frame, headless too
    scene = &world.GetScene();
    root = loader.Instantiate("backend_probe", scene->Root());
  }

  void Frame() { world.Step(); }

  // Keeps the last drawn frame for At().
  void Capture() { pixels = display->GetRenderer().ReadPixels(); }
  // A screen pixel (origin bottom-left) of the captured frame.
  [[nodiscard]] Rgb At(int x, int y) const {
    const auto& r = display->GetRenderer();
    const int row = r.ScreenHeight() - 1 - y;
    const std::size_t i = (static_cast<std::size_t>(row) * static_cast<std::size_t>(r.ScreenWidth()) +
                           static_cast<std::size_t>(x)) * 4;
    return {pixels[i], pixels[i + 1], pixels[i + 2]};
  }

  std::string error;
  engine::World world;
  engine::ResourceLoader& loader;
  engine::Input& input = world.GetInput();
  engine::Display* display = nullptr;
  engine::Scene* scene = nullptr;
  engine::Node* root = nullptr;
  std::vector<std::uint8_t> pixels;
};

::testing::AssertionResult Near(Rgb got, Rgb want, int tolerance) {
  if (std::abs(got.r - want.r) > tolerance || std::abs(got.g - want.g) > tolerance ||
      std::abs(got.b - want.b) > tolerance)
    return ::testing::AssertionFailure() << "got (" << got.r << ", " << got.g << ", " << got.b
                                         << "), want (" << want.r << ", " << want.g << ", " << want.b << ")";
  return ::testing::AssertionSuccess();
}

constexpr Rgb kBackground{0x33, 0x44, 0x66}, kRed{255, 0, 0}, kGreen{0, 255, 0}, kBlue{0, 0, 255},
    kWhite{255, 255, 255};

Rgb Mix(Rgb top, Rgb under, float alpha) {
  auto m = [alpha](int a, int b) { return static_cast<int>(a * alpha + b * (1 - alpha) + 0.5f); };
  return {m(top.r, under.r), m(top.g, under.g), m(top.b, under.b)};
}

// Where each quadrant of the 200-pixel pictures lands (screen pixels, origin bottom-left).
struct PixelCase {
  const char* what;
  int x, y;
  Rgb want;
};

void ExpectProbePixels(Probe& p, int tolerance) {
  p.Capture();
  // The quadrant picture is red, green over blue, white. Turned a quarter counter-clockwise,
  // green comes to the top-left; mirrored, red and green swap sides.
  const Rgb half = Mix(kRed, kBackground, 0.5f);
  const PixelCase cases[] = {
      {"rotated top-left", 110, 990, kGreen},     {"rotated top-right", 210, 990, kWhite},
      {"rotated bottom-left", 110, 890, kRed},    {"rotated bottom-right", 210, 890, kBlue},
      {"mirrored top-left", 510, 990, kGreen},    {"mirrored top-right", 610, 990, kRed},
      {"mirrored bottom-left", 510, 890, kWhite}, {"mirrored bottom-right", 610, 890, kBlue},
      {"half-transparent red over background", 310, 690, half},
      {"image in a half-transparent group", 360, 200, Mix(kWhite, kBackground, 0.5f)},
      {"background", 20, 20, kBackground},
  };
  for (const auto& c : cases) EXPECT_TRUE(Near(p.At(c.x, c.y), c.want, tolerance)) << c.what;
  // The title's glyphs are yellow somewhere in its box and nowhere beside it.
  int yellow = 0;
  for (int y = 1150; y < 1250; y += 2)
    for (int x = 100; x < 620; x += 2)
      if (Near(p.At(x, y), {0xFF, 0xE0, 0x66}, 40)) ++yellow;
  EXPECT_GT(yellow, 50) << "the title text was not drawn";
}

TEST(BackendProbe, HeadlessFrameShowsEveryPieceWhereItBelongs) {
  Probe p(true);
  ASSERT_TRUE(p.display) << p.error;
  ASSERT_TRUE(p.root) << "the probe template did not load";
  p.Frame();
  ExpectProbePixels(p, 6);  // smooth scaling of the 2-texel picture blurs its inner edges
}

// Runs only with a display (CTest runs it under xvfb-run).
TEST(RealWindow, XPointerClickReachesTheButtonHandler) {
  if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display";
  Probe p(false);
  ASSERT_TRUE(p.display) << p.error;
  ASSERT_TRUE(p.root);
  for (int i = 0; i < 5; ++i) p.Frame();
  ExpectProbePixels(p, 12);  // a hardware renderer may filter edges a little

  ClickProbe::clicks = 0;
  // A real X click in the middle of the window, from outside the process.
  const char* args[] = {"xdotool", "search", "--sync", "--name", "Spinsight backend probe",
                        "mousemove", "--window", "%1", "150", "150",
                        "click", "1", nullptr};
  pid_t pid = 0;
  ASSERT_EQ(posix_spawnp(&pid, "xdotool", nullptr, nullptr, const_cast<char**>(args), environ), 0);
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (ClickProbe::clicks == 0 && std::chrono::steady_clock::now() < deadline) p.Frame();
  for (int i = 0; i < 10; ++i) p.Frame();  // a second click would show up here
  int status = 0;
  waitpid(pid, &status, 0);
  EXPECT_EQ(ClickProbe::clicks, 1);
}


// The window's own events, as SDL hands them over; runs only with a display.
TEST(RealWindow, MinimisedHiddenOrUnfocusedWindowIsInTheBackground) {
  if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display";
  Probe p(false);
  ASSERT_TRUE(p.display) << p.error;
  for (int i = 0; i < 5; ++i) p.Frame();  // the window's first events
  ASSERT_FALSE(p.display->IsInBackground());
  struct Step {
    SDL_WindowEventID event;
    bool isInBackground;
  };
  const Step steps[] = {
      {SDL_WINDOWEVENT_MINIMIZED, true},   {SDL_WINDOWEVENT_RESTORED, false},
      {SDL_WINDOWEVENT_HIDDEN, true},      {SDL_WINDOWEVENT_SHOWN, false},
      {SDL_WINDOWEVENT_FOCUS_LOST, true},  {SDL_WINDOWEVENT_FOCUS_GAINED, false},
      {SDL_WINDOWEVENT_MINIMIZED, true},   {SDL_WINDOWEVENT_FOCUS_LOST, true},
      {SDL_WINDOWEVENT_RESTORED, true},    {SDL_WINDOWEVENT_FOCUS_GAINED, false},
      {SDL_WINDOWEVENT_MAXIMIZED, false},
  };
  int index = 0;
  for (const Step& step : steps) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = static_cast<Uint8>(step.event);
    ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
    p.display->PumpEvents(&p.input);
    EXPECT_EQ(p.display->IsInBackground(), step.isInBackground) << "step " << index;
    ++index;
  }
}

TEST(RealWindow, AResizedWindowIsTheScreenWithoutLetterboxing) {
  if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display";
  Probe p(false);
  ASSERT_TRUE(p.display) << p.error;
  for (int i = 0; i < 3; ++i) p.Frame();
  struct Shape {
    int width, height;
  };
  for (const Shape s : {Shape{900, 600}, Shape{400, 860}, Shape{600, 800}}) {
    SCOPED_TRACE(testing::Message() << s.width << " x " << s.height);
    p.display->ResizeScreen(s.width, s.height);
    for (int i = 0; i < 3; ++i) p.Frame();  // drawn at the new size, events and all
    EXPECT_EQ(p.display->GetRenderer().ScreenWidth(), s.width);
    EXPECT_EQ(p.display->GetRenderer().ScreenHeight(), s.height);
    // The window's corners are the screen's: no bars at the sides.
    const engine::Vec2 topLeft = p.display->WindowToScreen({0, 0});
    const engine::Vec2 bottomRight = p.display->WindowToScreen(
        {static_cast<float>(s.width), static_cast<float>(s.height)});
    EXPECT_NEAR(topLeft.x, 0, 0.5);
    EXPECT_NEAR(topLeft.y, s.height, 0.5);
    EXPECT_NEAR(bottomRight.x, s.width, 0.5);
    EXPECT_NEAR(bottomRight.y, 0, 0.5);
    EXPECT_EQ(p.display->GetRenderer().ReadPixels().size(),
              static_cast<std::size_t>(s.width) * static_cast<std::size_t>(s.height) * 4);
  }
}

}  // namespace

namespace {

struct Presents {
  std::uint64_t frames = 0, presents = 0;
};

// Steps the probe's window for `seconds` of its clock: the frames stepped and those presented.
Presents PresentsOver(Probe& p, double seconds) {
  const std::uint64_t before = p.display->PresentCount();
  const double end = p.world.GetClock().TimeExact() + seconds;
  Presents r;
  for (; p.world.GetClock().TimeExact() < end; ++r.frames) p.Frame();
  r.presents = p.display->PresentCount() - before;
  return r;
}

TEST(RealWindow, AStillWindowPresentsAHandfulOfFramesAndAMovingOneEveryFrame) {
  if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display";
  Probe p(false);
  ASSERT_TRUE(p.display) << p.error;
  ASSERT_TRUE(p.root);
  p.world.SetRenderEveryFrame(false);  // as the game's window runs
  EXPECT_LE(PresentsOver(p, 2.0).presents, 5u);
  engine::Node* sprite = p.scene->Find("Probe/HalfAlpha");
  ASSERT_TRUE(sprite);
  p.scene->Tweens().Move(sprite, {1, 0, 0}, 0.5f);
  // Counted in frames, not per second: a loaded machine steps fewer of them.
  const Presents moving = PresentsOver(p, 0.5);
  EXPECT_GE(moving.frames, 2u);
  EXPECT_GE(moving.presents + 1, moving.frames) << "a moving sprite presents every frame";
}

}  // namespace

namespace {

// The window last opened with the probe's title.
SDL_Window* ProbeWindow() {
  SDL_Window* found = nullptr;
  for (Uint32 id = 1; id < 256; ++id)
    if (SDL_Window* w = SDL_GetWindowFromID(id); w && std::string(SDL_GetWindowTitle(w)) == "Spinsight backend probe")
      found = w;
  return found;
}

// The number of screen pixels whose colour the window's surface does not hold.
int PixelsNotShown(SDL_Window* window, const std::vector<std::uint8_t>& screen, int width, int height) {
  SDL_Surface* surface = SDL_GetWindowSurface(window);
  if (!surface || surface->w != width || surface->h != height) return -1;
  int wrong = 0;
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      const auto* p = static_cast<const std::uint8_t*>(surface->pixels) + y * surface->pitch + x * surface->format->BytesPerPixel;
      Uint32 value = 0;
      std::memcpy(&value, p, static_cast<std::size_t>(surface->format->BytesPerPixel));
      Uint8 r, g, b;
      SDL_GetRGB(value, surface->format, &r, &g, &b);
      const std::size_t i = (static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)) * 4;
      if (r != screen[i] || g != screen[i + 1] || b != screen[i + 2]) ++wrong;
    }
  return wrong;
}

// The software path sends the window only the pixels that changed: after a sprite moved and
// the screen was resized, the window still holds every pixel of the screen.
TEST(RealWindow, TheSoftwareWindowHoldsTheScreenAfterPresentingOnlyChanges) {
  if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display";
  const char* old = std::getenv(engine::kRenderPathVariable);
  const std::string kept = old ? old : "";
  setenv(engine::kRenderPathVariable, "software", 1);
  Probe p(false);
  if (old) setenv(engine::kRenderPathVariable, kept.c_str(), 1); else unsetenv(engine::kRenderPathVariable);
  ASSERT_TRUE(p.display) << p.error;
  ASSERT_TRUE(p.root);
  ASSERT_FALSE(p.display->IsHardwareAccelerated());
  SDL_Window* window = ProbeWindow();
  ASSERT_TRUE(window);
  p.world.SetRenderEveryFrame(false);  // as the game's window runs
  engine::Node* sprite = p.scene->Find("Probe/HalfAlpha");
  ASSERT_TRUE(sprite);
  auto check = [&](const char* when) {
    engine::Renderer& screen = p.display->GetRenderer();
    EXPECT_EQ(PixelsNotShown(window, screen.ReadPixels(), screen.ScreenWidth(), screen.ScreenHeight()), 0) << when;
  };
  p.scene->Tweens().Move(sprite, {1.5f, 0.5f, 0}, 0.3f);
  PresentsOver(p, 0.5);
  check("after moving");
  p.display->ResizeScreen(500, 700);
  PresentsOver(p, 0.2);
  check("after resizing");
}

}  // namespace
