#include <cstdlib>
#include "engine/render/display.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "engine/input/input.h"
#include "engine/input/sdl_input.h"
#include "engine/platform/log.h"
#include "engine/render/pixel_box.h"
#include "engine/render/render_path.h"
#include "engine/render/sdl_renderer.h"
#include "engine/render/software_renderer.h"

namespace engine {

// SDL's video subsystem is one per process: worlds on several threads start and stop it
// one at a time.
namespace {
std::mutex& VideoLock() {
  static std::mutex lock;
  return lock;
}
}  // namespace

struct Display::Impl {
  Log* log = nullptr;
  bool isHeadless = false;
  bool isAccelerated = false;
  int width = 0, height = 0;
  int targetFps = 60;
  bool hasVideo = false;
  SDL_Window* window = nullptr;
  // The hardware path only: the software path writes straight into the window's surface.
  SDL_Renderer* sdl = nullptr;
  // The logical screen, letterboxed into the window on present.
  SDL_Texture* target = nullptr;
  std::unique_ptr<SdlRenderer> hardware;
  std::unique_ptr<SoftwareRenderer> software;
  // Keyboard and gamepads: the window's only.
  std::unique_ptr<SdlInput> keysAndPads;
  Uint64 lastPresent = 0;
  std::uint64_t presents = 0;
  bool needsRepaint = false;
  bool isMinimised = false;
  bool isHidden = false;
  bool isUnfocused = false;

  void OnWindowEvent(const SDL_WindowEvent& e, Input* input) {
    switch (e.event) {
      case SDL_WINDOWEVENT_MINIMIZED: isMinimised = true; break;
      case SDL_WINDOWEVENT_RESTORED:
      case SDL_WINDOWEVENT_MAXIMIZED: isMinimised = false; break;
      case SDL_WINDOWEVENT_HIDDEN: isHidden = true; break;
      case SDL_WINDOWEVENT_SHOWN: isHidden = false; break;
      case SDL_WINDOWEVENT_FOCUS_LOST:
        isUnfocused = true;
        if (input) input->Reset();
        break;
      case SDL_WINDOWEVENT_FOCUS_GAINED: isUnfocused = false; break;
      case SDL_WINDOWEVENT_EXPOSED:
      case SDL_WINDOWEVENT_SIZE_CHANGED: needsRepaint = true; break;
      default: break;
    }
  }

  ~Impl() {
    keysAndPads.reset();
    if (hardware) hardware->ReleaseTextures();
    hardware.reset();
    if (target) SDL_DestroyTexture(target);
    if (sdl) SDL_DestroyRenderer(sdl);
    if (window) SDL_DestroyWindow(window);
    if (hasVideo) {
      std::lock_guard lock(VideoLock());
      SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }
  }

  // A render target of the screen's size.
  [[nodiscard]] bool MakeTarget() {
    if (target) SDL_DestroyTexture(target);
    target = SDL_CreateTexture(sdl, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_TARGET, width, height);
    if (!target) return false;
    SDL_SetTextureScaleMode(target, SDL_ScaleModeLinear);
    SDL_SetRenderTarget(sdl, target);
    return true;
  }

  void Resize(int w, int h) {
    w = std::max(1, w);
    h = std::max(1, h);
    if (w == width && h == height) return;
    width = w;
    height = h;
    if (software) software->Resize(w, h);
    if (!sdl) return;
    SDL_SetRenderTarget(sdl, nullptr);
    if (!MakeTarget()) {
      log->Error(std::string("Display: cannot make a screen texture of the new size: ") + SDL_GetError());
      return;
    }
    if (hardware) hardware->Resize(w, h);
  }

  // The window's drawable area in pixels.
  // (The renderer's output size would be the render target's while one is set.)
  void FollowWindow() {
    int ow = 0, oh = 0;
    SDL_GetWindowSizeInPixels(window, &ow, &oh);
    if (ow > 0 && oh > 0) Resize(ow, oh);
  }

  // Where the logical screen sits in a w × h area, keeping its shape.
  [[nodiscard]] SDL_FRect Letterbox(float w, float h) const {
    const float scale = std::min(w / static_cast<float>(width), h / static_cast<float>(height));
    const float lw = static_cast<float>(width) * scale, lh = static_cast<float>(height) * scale;
    return {(w - lw) * 0.5f, (h - lh) * 0.5f, lw, lh};
  }

  void PresentHardware() {
    SDL_SetRenderTarget(sdl, nullptr);
    SDL_SetRenderDrawColor(sdl, 0, 0, 0, 255);
    SDL_RenderClear(sdl);
    int ow = 0, oh = 0;
    SDL_GetRendererOutputSize(sdl, &ow, &oh);
    const SDL_FRect box = Letterbox(static_cast<float>(ow), static_cast<float>(oh));
    SDL_RenderCopyF(sdl, target, nullptr, &box);
    SDL_RenderPresent(sdl);
    SDL_SetRenderTarget(sdl, target);
  }

  // The software path: the changed pixels into the window's surface and only those to the
  // window. A surface of another size (the window is being resized) gets the whole screen,
  // letterboxed.
  void PresentSoftware(std::span<const PixelBox> changed);
  void PresentScaled(SDL_Surface* surface);
};

namespace {

// One row of RGBA pixels with red and blue changed places (to BGRA).
void SwapRedAndBlue(const std::uint8_t* in, std::uint8_t* out, int count) {
  int x = 0;
#if defined(__SSE2__)
  const __m128i greenAlpha = _mm_set1_epi32(static_cast<int>(0xff00ff00u));
  const __m128i low = _mm_set1_epi32(0xff);
  for (; x + 4 <= count; x += 4, in += 16, out += 16) {
    const __m128i p = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in));
    const __m128i red = _mm_slli_epi32(_mm_and_si128(p, low), 16);
    const __m128i blue = _mm_and_si128(_mm_srli_epi32(p, 16), low);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out),
                     _mm_or_si128(_mm_and_si128(p, greenAlpha), _mm_or_si128(red, blue)));
  }
#endif
  for (; x < count; ++x, in += 4, out += 4) {
    Uint32 p;
    std::memcpy(&p, in, 4);
    p = (p & 0xff00ff00u) | ((p & 0xffu) << 16) | ((p >> 16) & 0xffu);
    std::memcpy(out, &p, 4);
  }
}

// RGBA bytes (R first) to the window surface's format, for one box of the screen.
void CopyToSurface(const std::uint8_t* screen, int screenWidth, PixelBox box, SDL_Surface* surface) {
  const std::size_t rowBytes = static_cast<std::size_t>(screenWidth) * 4;
  const std::uint8_t* from = screen + static_cast<std::size_t>(box.y0) * rowBytes + static_cast<std::size_t>(box.x0) * 4;
  auto* to = static_cast<std::uint8_t*>(surface->pixels) + static_cast<std::size_t>(box.y0) * static_cast<std::size_t>(surface->pitch) +
             static_cast<std::size_t>(box.x0) * 4;
  const int w = box.x1 - box.x0, h = box.y1 - box.y0;
  const Uint32 format = surface->format->format;
  if (format == SDL_PIXELFORMAT_RGBA32 || format == SDL_PIXELFORMAT_XBGR8888) {
    for (int y = 0; y < h; ++y) std::memcpy(to + static_cast<std::size_t>(y) * static_cast<std::size_t>(surface->pitch),
                                            from + static_cast<std::size_t>(y) * rowBytes, static_cast<std::size_t>(w) * 4);
    return;
  }
  if (format == SDL_PIXELFORMAT_ARGB8888 || format == SDL_PIXELFORMAT_XRGB8888) {
    // The usual X11 surface: red and blue change places.
    for (int y = 0; y < h; ++y)
      SwapRedAndBlue(from + static_cast<std::size_t>(y) * rowBytes,
                     to + static_cast<std::size_t>(y) * static_cast<std::size_t>(surface->pitch), w);
    return;
  }
  // Any other format: SDL converts (the offsets above assume 4 bytes a pixel, so redo them).
  const int bpp = surface->format->BytesPerPixel;
  auto* target = static_cast<std::uint8_t*>(surface->pixels) + static_cast<std::size_t>(box.y0) * static_cast<std::size_t>(surface->pitch) +
                 static_cast<std::size_t>(box.x0) * static_cast<std::size_t>(bpp);
  SDL_ConvertPixels(w, h, SDL_PIXELFORMAT_RGBA32, from, static_cast<int>(rowBytes), format, target, surface->pitch);
}

}  // namespace

void Display::Impl::PresentSoftware(std::span<const PixelBox> changed) {
  SDL_Surface* surface = SDL_GetWindowSurface(window);
  if (!surface) return;
  if (SDL_MUSTLOCK(surface) && SDL_LockSurface(surface) != 0) return;
  if (surface->w != width || surface->h != height) {
    PresentScaled(surface);
    if (SDL_MUSTLOCK(surface)) SDL_UnlockSurface(surface);
    SDL_UpdateWindowSurface(window);
    return;
  }
  std::vector<SDL_Rect> rects;
  rects.reserve(changed.size());
  for (PixelBox box : changed) {
    box = box.Intersect({0, 0, width, height});
    if (box.IsEmpty()) continue;
    CopyToSurface(software->Pixels().data(), width, box, surface);
    rects.push_back({box.x0, box.y0, box.x1 - box.x0, box.y1 - box.y0});
  }
  if (SDL_MUSTLOCK(surface)) SDL_UnlockSurface(surface);
  if (!rects.empty()) SDL_UpdateWindowSurfaceRects(window, rects.data(), static_cast<int>(rects.size()));
}

void Display::Impl::PresentScaled(SDL_Surface* surface) {
  SDL_FillRect(surface, nullptr, SDL_MapRGB(surface->format, 0, 0, 0));
  SDL_Surface* screen = SDL_CreateRGBSurfaceWithFormatFrom(
      const_cast<std::uint8_t*>(software->Pixels().data()), width, height, 32, width * 4, SDL_PIXELFORMAT_RGBA32);
  if (!screen) return;
  // The screen's alpha is not a window's business.
  SDL_SetSurfaceBlendMode(screen, SDL_BLENDMODE_NONE);
  const SDL_FRect box = Letterbox(static_cast<float>(surface->w), static_cast<float>(surface->h));
  SDL_Rect to{static_cast<int>(std::lround(box.x)), static_cast<int>(std::lround(box.y)),
              static_cast<int>(std::lround(box.w)), static_cast<int>(std::lround(box.h))};
  SDL_BlitScaled(screen, nullptr, surface, &to);
  SDL_FreeSurface(screen);
}

namespace {

// The GL_RENDERER string of a GL renderer's context (current once the renderer is made);
// empty for any other kind of renderer.
std::string GlRendererName(std::string_view sdlName) {
  if (sdlName.substr(0, 6) != "opengl") return {};
  using GetString = const unsigned char* (*)(unsigned int);
  auto getString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
  constexpr unsigned int kGlRenderer = 0x1F01;
  const unsigned char* name = getString ? getString(kGlRenderer) : nullptr;
  return name ? reinterpret_cast<const char*>(name) : "";
}

// Gives up an accelerated renderer that draws on the CPU anyway.
void DropCpuRasteriser(Display::Impl& d) {
  SDL_RendererInfo info{};
  const std::string sdlName = SDL_GetRendererInfo(d.sdl, &info) == 0 && info.name ? info.name : "";
  const std::string gl = GlRendererName(sdlName);
  const char* override = std::getenv(kRenderPathVariable);
  if (ChooseRenderPath(sdlName, gl, override ? override : "") == RenderPath::Hardware) return;
  d.log->Info("Renderer: " + (gl.empty() ? sdlName : gl) +
              " draws on the CPU; the game's own software renderer is used instead (" +
              kRenderPathVariable + "=hardware keeps it)");
  SDL_DestroyRenderer(d.sdl);
  d.sdl = nullptr;
}

std::string OpenHeadless(Display::Impl& d) {
  // Over whatever the environment says: headless must never need a display.
  SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, "dummy", SDL_HINT_OVERRIDE);
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
    return std::string("cannot start SDL video: ") + SDL_GetError();
  d.hasVideo = true;
  d.software = std::make_unique<SoftwareRenderer>(d.width, d.height, d.log);
  return {};
}

std::string OpenWindow(Display::Impl& d, const DisplayOptions& options) {
  constexpr const char* kNoDisplay =
      "no display is available to open a window; run with --headless to play without one";
  // Without a display SDL would try every driver (printing their complaints) and may settle
  // on an invisible one; say so plainly instead. An explicit SDL_VIDEODRIVER is respected.
#ifndef __EMSCRIPTEN__
  const char* driver = std::getenv("SDL_VIDEODRIVER");
  if (!driver && !std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY")) return kNoDisplay;
#else
  // The page's canvas is the window; one finger (or the mouse) is the pointer, and a touch
  // makes no mouse copy.
  SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
  SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
#endif
  SDL_ResetHint(SDL_HINT_VIDEODRIVER);  // a headless display earlier in this process set it
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
    return std::string(kNoDisplay) + " (" + SDL_GetError() + ")";
  d.hasVideo = true;
  const std::string chosen = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
  if (chosen == "dummy" || chosen == "offscreen") return kNoDisplay;

  // Largest size of the screen's shape that fits the usable desktop, never above 1:1. (In the
  // browser the page's style sizes the canvas, and the window takes its size.)
  int w = d.width, h = d.height;
  SDL_Rect usable{};
  if (SDL_GetDisplayUsableBounds(0, &usable) == 0 && usable.w > 0 && usable.h > 0) {
    const float margin = 0.92f;  // room for the title bar and decorations
    const float scale = std::min({1.0f, static_cast<float>(usable.w) * margin / static_cast<float>(w),
                                  static_cast<float>(usable.h) * margin / static_cast<float>(h)});
    w = std::max(1, static_cast<int>(std::lround(static_cast<float>(w) * scale)));
    h = std::max(1, static_cast<int>(std::lround(static_cast<float>(h) * scale)));
  }
#ifdef __EMSCRIPTEN__
  // The canvas holds as many pixels as the phone's screen shows there.
  constexpr Uint32 kWindowFlags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
#else
  constexpr Uint32 kWindowFlags = SDL_WINDOW_RESIZABLE;
#endif
  d.window = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                              w, h, kWindowFlags);
  if (!d.window)
    return std::string("cannot open a window (") + SDL_GetError() +
           "). Run with --headless to play without a window.";
  SDL_SetWindowMinimumSize(d.window, 90, 160);

  const char* override = std::getenv(kRenderPathVariable);
  const bool hasGpu = HasGpuDevice();
  const bool isGlToAsk = !ChooseRenderPathBeforeGl(hasGpu, override ? override : "");
  if (!options.isSoftwareForced && !isGlToAsk && !hasGpu)
    d.log->Info(std::string("Renderer: no GPU here; the game's own software renderer is used (") +
                kRenderPathVariable + "=hardware tries GL)");
  if (!options.isSoftwareForced && isGlToAsk) {
    d.sdl = SDL_CreateRenderer(d.window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC |
                                                 SDL_RENDERER_TARGETTEXTURE);
    if (!d.sdl)
      d.sdl = SDL_CreateRenderer(d.window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_TARGETTEXTURE);
    if (d.sdl) DropCpuRasteriser(d);
  }
  if (d.sdl) {
    SDL_RendererInfo info{};
    d.isAccelerated = SDL_GetRendererInfo(d.sdl, &info) == 0 && (info.flags & SDL_RENDERER_ACCELERATED) != 0;
    // A renderer that is not accelerated after all (a driver forced from outside): ours is better.
    if (!d.isAccelerated) {
      SDL_DestroyRenderer(d.sdl);
      d.sdl = nullptr;
    }
  }
  if (!d.sdl) {
    // The software path draws into the window's own surface. Without this hint that surface
    // itself goes through a hidden accelerated renderer.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    SDL_Surface* surface = SDL_GetWindowSurface(d.window);
    if (!surface)
      return std::string("cannot draw into the window (") + SDL_GetError() +
             "). Run with --headless to play without a window.";
    // Black until the first frame, and its pages are touched here rather than in the first
    // frame's present (which also loads the first level).
    SDL_FillRect(surface, nullptr, SDL_MapRGB(surface->format, 0, 0, 0));
  }
  d.keysAndPads = std::make_unique<SdlInput>(*d.log);
  // The window's first events (mapped, exposed, focus) now, not in the first frame.
  SDL_PumpEvents();

  // The screen is what the window shows, pixel for pixel.
  int ow = 0, oh = 0;
  SDL_GetWindowSizeInPixels(d.window, &ow, &oh);
  if (ow > 0 && oh > 0) {
    d.width = ow;
    d.height = oh;
  }
  // SDL's own software triangles are a texel off, so software drawing is ours.
  if (!d.sdl) {
    d.software = std::make_unique<SoftwareRenderer>(d.width, d.height, d.log);
    // A window draws its whole screen on the first frame: made here, beside the surface's.
    d.software->MakeScreen();
    return {};
  }
  if (!d.MakeTarget()) return std::string("cannot make the screen texture: ") + SDL_GetError();
  d.hardware = std::make_unique<SdlRenderer>(d.sdl, d.width, d.height, *d.log);
  return {};
}

}  // namespace

Display::Display(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
Display::~Display() = default;

std::unique_ptr<Display> Display::Open(const DisplayOptions& options, Log& log, std::string& error) {
  auto impl = std::make_unique<Impl>();
  impl->log = &log;
  impl->isHeadless = options.isHeadless;
  impl->width = std::max(1, options.screenWidth);
  impl->height = std::max(1, options.screenHeight);
#ifndef __EMSCRIPTEN__
  impl->targetFps = options.targetFrameRate;
#else
  // The browser's animation frames pace the loop; a sleep here would spin.
  impl->targetFps = 0;
#endif
  {
    std::lock_guard lock(VideoLock());
    error = options.isHeadless ? OpenHeadless(*impl) : OpenWindow(*impl, options);
  }
  if (!error.empty()) return nullptr;
  impl->lastPresent = SDL_GetPerformanceCounter();
  return std::unique_ptr<Display>(new Display(std::move(impl)));
}

Renderer& Display::GetRenderer() noexcept {
  if (impl_->hardware) return *impl_->hardware;
  return *impl_->software;
}
bool Display::IsHeadless() const noexcept { return impl_->isHeadless; }
bool Display::IsHardwareAccelerated() const noexcept { return impl_->isAccelerated; }
void Display::ResizeScreen(int width, int height) {
  if (!impl_->window) {
    impl_->Resize(width, height);
    return;
  }
  // A window is resized as the player would, and the screen follows what it really got.
  SDL_SetWindowSize(impl_->window, std::max(1, width), std::max(1, height));
  impl_->FollowWindow();
}

bool Display::IsInBackground() const noexcept {
  return impl_->isMinimised || impl_->isHidden || impl_->isUnfocused;
}
void Display::SetTargetFrameRate(int fps) noexcept { impl_->targetFps = fps; }
int Display::TargetFrameRate() const noexcept { return impl_->targetFps; }

std::string Display::RendererName() const {
  if (impl_->isHeadless) return "headless software";
  if (!impl_->sdl) return "software";
  SDL_RendererInfo info{};
  if (SDL_GetRendererInfo(impl_->sdl, &info) != 0 || !info.name) return "unknown";
  return info.name;
}

Vec2 Display::WindowToScreen(Vec2 window) const {
  if (!impl_->window) return {window.x, static_cast<float>(impl_->height) - window.y};
  int ww = 0, wh = 0;
  SDL_GetWindowSize(impl_->window, &ww, &wh);
  const SDL_FRect box = impl_->Letterbox(static_cast<float>(ww), static_cast<float>(wh));
  if (box.w <= 0 || box.h <= 0) return {};
  const float sx = (window.x - box.x) * static_cast<float>(impl_->width) / box.w;
  const float sy = (window.y - box.y) * static_cast<float>(impl_->height) / box.h;
  return {sx, static_cast<float>(impl_->height) - sy};
}

bool Display::PumpEvents(Input* input) {
  if (impl_->isHeadless) return true;
  bool isOpen = true;
  int ww = 1, wh = 1;
  SDL_GetWindowSize(impl_->window, &ww, &wh);
  SDL_Event e;
  while (SDL_PollEvent(&e)) {
    switch (e.type) {
      case SDL_QUIT:
        isOpen = false;
        break;
      case SDL_WINDOWEVENT:
        if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) SDL_GetWindowSize(impl_->window, &ww, &wh);
        impl_->OnWindowEvent(e.window, input);
        break;
      case SDL_MOUSEBUTTONDOWN:
      case SDL_MOUSEBUTTONUP:
        // Touches arrive as finger events too; skip the mouse copies SDL makes of them.
        if (!input || e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) break;
        input->FeedMouse(e.type == SDL_MOUSEBUTTONDOWN ? PointerPhase::Press : PointerPhase::Release,
                         WindowToScreen({static_cast<float>(e.button.x), static_cast<float>(e.button.y)}));
        break;
      case SDL_MOUSEMOTION:
        if (!input || e.motion.which == SDL_TOUCH_MOUSEID) break;
        input->FeedMouse(PointerPhase::Move,
                         WindowToScreen({static_cast<float>(e.motion.x), static_cast<float>(e.motion.y)}));
        break;
      case SDL_FINGERDOWN:
      case SDL_FINGERMOTION:
      case SDL_FINGERUP: {
        if (!input) break;
        const PointerPhase phase = e.type == SDL_FINGERDOWN ? PointerPhase::Press
                                   : e.type == SDL_FINGERUP ? PointerPhase::Release
                                                            : PointerPhase::Move;
        const Vec2 window{e.tfinger.x * static_cast<float>(ww), e.tfinger.y * static_cast<float>(wh)};
        input->FeedTouch(phase, static_cast<std::int64_t>(e.tfinger.fingerId), WindowToScreen(window));
        break;
      }
      default:
        if (impl_->keysAndPads) impl_->keysAndPads->Handle(e, input);
        break;
    }
  }
  // Whatever changed the window's size (the player, the system, ResizeScreen), the screen
  // takes it before the frame is laid out.
  impl_->FollowWindow();
  return isOpen;
}

void Display::Present() {
  const PixelBox whole{0, 0, impl_->width, impl_->height};
  Present(std::span(&whole, 1));
}

void Display::Present(std::span<const PixelBox> changed) {
  Impl& d = *impl_;
  ++d.presents;
  d.needsRepaint = false;
  if (d.hardware) d.hardware->EndFrame();
  if (d.software) d.software->EndFrame();
  if (d.isHeadless) return;

  if (d.hardware)
    d.PresentHardware();
  else
    d.PresentSoftware(changed);

  // Pace when vsync did not (no vsync, or a faster display): sleep, never spin. A frame may
  // end up to a millisecond late; the next one is still due on the old beat.
  if (d.targetFps > 0) {
    const Uint64 freq = SDL_GetPerformanceFrequency();
    const Uint64 frameTicks = freq / static_cast<Uint64>(d.targetFps);
    const Uint64 elapsed = SDL_GetPerformanceCounter() - d.lastPresent;
    if (elapsed < frameTicks) {
      const Uint64 waitMs = ((frameTicks - elapsed) * 1000 + freq - 1) / freq;
      SDL_Delay(static_cast<Uint32>(waitMs));
    }
    // Do not try to catch up after a stall (or an idle stretch).
    const Uint64 after = SDL_GetPerformanceCounter();
    d.lastPresent = (after - d.lastPresent > 2 * frameTicks) ? after : d.lastPresent + frameTicks;
  }
}

std::uint64_t Display::PresentCount() const noexcept { return impl_->presents; }
bool Display::NeedsRepaint() const noexcept { return impl_->needsRepaint; }

void Display::WaitForEvent(double seconds) {
#ifdef __EMSCRIPTEN__
  // The browser waits between animation frames; SDL could only spin here.
  seconds = 0;
#endif
  if (impl_->isHeadless || seconds <= 0) return;
  SDL_WaitEventTimeout(nullptr, static_cast<int>(std::ceil(seconds * 1000.0)));
}

}  // namespace engine
