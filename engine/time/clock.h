#pragma once
#include <chrono>
#include <cstdint>

namespace engine {

// Game time. One Tick() is one frame. Time is kept in double and handed out as float too.
class Clock {
 public:
  virtual ~Clock() = default;
  virtual void Tick() = 0;
  [[nodiscard]] float Time() const noexcept { return static_cast<float>(time_); }
  [[nodiscard]] double TimeExact() const noexcept { return time_; }
  [[nodiscard]] float DeltaTime() const noexcept { return delta_; }
  [[nodiscard]] std::uint64_t Frame() const noexcept { return frame_; }

 protected:
  double time_ = 0;
  float delta_ = 0;
  std::uint64_t frame_ = 0;
};

// Fixed steps: frame n is at exactly n * step seconds.
class SimulatedClock final : public Clock {
 public:
  explicit SimulatedClock(double step = 1.0 / 60.0) : step_(step) {}
  void Tick() override {
    ++frame_;
    time_ = static_cast<double>(frame_) * step_;
    delta_ = static_cast<float>(step_);
  }
  [[nodiscard]] double Step() const noexcept { return step_; }

 private:
  double step_;
};

// Wall time; a long stall (a dragged window, a breakpoint) counts as at most maxDelta.
class RealClock final : public Clock {
 public:
  explicit RealClock(float maxDelta = 0.1f) : maxDelta_(maxDelta) {}
  void Tick() override {
    const auto now = std::chrono::steady_clock::now();
    float dt = started_ ? std::chrono::duration<float>(now - last_).count() : 0.0f;
    if (dt > maxDelta_) dt = maxDelta_;
    started_ = true;
    last_ = now;
    ++frame_;
    delta_ = dt;
    time_ += dt;
  }

 private:
  float maxDelta_;
  bool started_ = false;
  std::chrono::steady_clock::time_point last_{};
};

}  // namespace engine
