#pragma once
#include <cstdint>
#include <memory>
#include <span>
#include <string>

#include "engine/core/math.h"

namespace engine {

class Input;
class Log;
class Renderer;
struct PixelBox;

struct DisplayOptions {
  // No window and no display needed: a software renderer draws to an off-screen screen.
  bool isHeadless = false;
  // The logical screen every draw and pointer position is in.
  int screenWidth = 720;
  int screenHeight = 1280;
  std::string title = "Spinsight";
  // Window mode: use the software renderer even when a hardware one exists.
  bool isSoftwareForced = false;
  int targetFrameRate = 60;
};

// The window and its renderer, or their headless stand-in. The screen is the window's drawable
// area: when the player resizes the window the screen takes its new size, so the game lays
// itself out for the new shape instead of being letterboxed. Pointer events are mapped back to
// screen pixels (bottom-left origin, y up).
class Display {
 public:
  // Null with `error` set when no window can be opened; the text tells how to run headless.
  [[nodiscard]] static std::unique_ptr<Display> Open(const DisplayOptions& options, Log& log,
                                                     std::string& error);
  Display(const Display&) = delete;
  Display& operator=(const Display&) = delete;
  ~Display();

  [[nodiscard]] Renderer& GetRenderer() noexcept;
  [[nodiscard]] bool IsHeadless() const noexcept;
  [[nodiscard]] bool IsHardwareAccelerated() const noexcept;
  // The SDL renderer's name ("software", "opengl", ...), for the log.
  [[nodiscard]] std::string RendererName() const;

  // Moves the window's pending events into `input` (may be null); false once the player asked
  // to close the window. Headless: nothing to do, always true.
  bool PumpEvents(Input* input);
  // Shows the finished frame and waits for the next one: vsync where there is one, otherwise
  // sleeping to the target frame rate. Headless: no wait.
  void Present();
  // The same when only the `changed` pixels differ from the frame presented last: the
  // software path in a window sends only those to the window (none: nothing is sent).
  void Present(std::span<const PixelBox> changed);
  // Frames presented so far (headless ones too).
  [[nodiscard]] std::uint64_t PresentCount() const noexcept;
  // The window was uncovered or resized since the last present: its picture must be shown
  // again even if the frame did not change. Headless: never.
  [[nodiscard]] bool NeedsRepaint() const noexcept;
  // Sleeps until the window has an event (left queued for PumpEvents) or `seconds` have
  // passed. Headless: returns at once.
  void WaitForEvent(double seconds);
  // The window is minimised, hidden or without focus: the player has put the app aside.
  // Headless: never.
  [[nodiscard]] bool IsInBackground() const noexcept;
  void SetTargetFrameRate(int fps) noexcept;
  [[nodiscard]] int TargetFrameRate() const noexcept;

  // Gives the screen a new size (at least 1 × 1); a window is resized to it. Windowed runs also
  // follow the player's resizing by themselves.
  void ResizeScreen(int width, int height);

  // Window coordinates (pixels from the top-left of the window) to screen pixels.
  [[nodiscard]] Vec2 WindowToScreen(Vec2 window) const;

  struct Impl;

 private:
  explicit Display(std::unique_ptr<Impl> impl);
  std::unique_ptr<Impl> impl_;
};

}  // namespace engine
