#pragma once

namespace engine {

class AudioClip;

// Where voices are heard. The audio system keeps every voice's time on the game clock itself;
// a backend only mixes, so a silent one looks the same to everything the game observes.
// Channels are the backend's own numbers; -1 means "not heard".
class AudioBackend {
 public:
  virtual ~AudioBackend() = default;
  // Starts the clip on a channel of its own (nothing else plays there until it is freed).
  [[nodiscard]] virtual int Start(const AudioClip& clip, bool isLooping, float volume) = 0;
  // Stops the channel now and frees it.
  virtual void Halt(int channel) = 0;
  // The voice has ended on the game clock; the channel is freed once the device has mixed
  // what is left, so a device running a little behind the game does not lose the tail.
  virtual void Release(int channel) = 0;
  virtual void SetVolume(int channel, float volume) = 0;
  virtual void SetPaused(int channel, bool isPaused) = 0;
  // Once a frame: frees released channels that have gone quiet.
  virtual void Update() = 0;
  // The device's own volume of the channel (0 to 128), or -1 for a channel not in use.
  [[nodiscard]] virtual int DeviceVolume(int channel) const = 0;
  // True while the device is still mixing the channel (in its own time, not the game's).
  [[nodiscard]] virtual bool IsMixing(int channel) const = 0;
  // Returns once the device has mixed up to the game time `now` (give or take a buffer), for
  // a game clock that runs faster than the device; a device that stalls is waited for only
  // so long. Without a device, at once.
  virtual void KeepPace(double /*now*/) {}
  // The process ends with this backend: its destructor silences the device, takes off all of
  // ours it calls back, and leaves it for the process's end to close.
  virtual void LeaveDeviceToExit() {}
};

// No device: nothing is mixed, time is still kept by the audio system.
class NullBackend final : public AudioBackend {
 public:
  int Start(const AudioClip&, bool, float) override { return -1; }
  void Halt(int) override {}
  void Release(int) override {}
  void SetVolume(int, float) override {}
  void SetPaused(int, bool) override {}
  void Update() override {}
  int DeviceVolume(int) const override { return -1; }
  bool IsMixing(int) const override { return false; }
};

}  // namespace engine
