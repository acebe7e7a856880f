#pragma once

namespace sdk {

// A stand-in that has work to do every frame; Services polls the ones it holds.
class Pollable {
 public:
  virtual ~Pollable() = default;
  // `now` is the game-clock time in seconds.
  virtual void Poll(double now) = 0;
};

}  // namespace sdk
