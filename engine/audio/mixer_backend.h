#pragma once
#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/audio/audio_backend.h"
#include "engine/audio/master_limiter.h"

typedef struct _Mix_Music Mix_Music;  // the mixer's own spelling of its stream

namespace engine {

class Log;

// The SDL mixer device. The mixer is one per process, so only one backend is open at a time.
// Every voice is mixed 6 dB down (kHeadroom), so that several loud ones do not clip in the
// mixer's sum; the master limiter brings the sum back up and keeps its peaks under full scale.
// A clip is decoded on its first play, not when it loads: a short one a frame at a time after
// it loads (DecodeAhead), a loop (the music) is streamed from the clip's bytes on the mixer's
// one music stream while that is free.
class MixerBackend final : public AudioBackend {
 public:
  // Opens the mixer library the first time (once a process); false when it is missing, with
  // one line in `log` saying so.
  [[nodiscard]] static bool IsAvailable(Log* log);
  // Opens the device on the driver SDL chooses, or on `driver` when one is named. Returns
  // null and fills `error` when it cannot.
  [[nodiscard]] static std::unique_ptr<MixerBackend> Open(std::string_view driver, Log* log,
                                                          std::string& error);
  // Decodes the clip for the open device unless it already is; does nothing without a
  // device. On failure returns false and fills `error`.
  static bool Prepare(const AudioClip& clip, std::string& error);
  // With a device open and a clip of a few seconds: decodes it in a later Update, one clip a
  // frame, so that its first play does not have to.
  static void DecodeAhead(const std::shared_ptr<const AudioClip>& clip);
  // True once the clip has been decoded for the open device.
  [[nodiscard]] static bool IsDecoded(const AudioClip& clip);
  // Seconds of sound in the clip's decoded copy (decoding it if need be), 0 without a device
  // or when it cannot be decoded.
  [[nodiscard]] static double DecodedLength(const AudioClip& clip);

  MixerBackend(const MixerBackend&) = delete;
  MixerBackend& operator=(const MixerBackend&) = delete;
  ~MixerBackend() override;

  [[nodiscard]] bool IsDummyDriver() const noexcept { return isDummy_; }

  int Start(const AudioClip& clip, bool isLooping, float volume) override;
  void Halt(int channel) override;
  void Release(int channel) override;
  void SetVolume(int channel, float volume) override;
  void SetPaused(int channel, bool isPaused) override;
  void Update() override;
  int DeviceVolume(int channel) const override;
  bool IsMixing(int channel) const override;
  void KeepPace(double now) override;
  // SDL's close waits for two buffers of sound to drain (~50 ms) that no one hears at exit.
  // Once left, no backend opens again in this process.
  void LeaveDeviceToExit() override { isLeftToExit_ = true; }

  static constexpr float kHeadroom = 0.5f;

 private:
  enum class ChannelState { Free, Owned, Draining };
  explicit MixerBackend(Log* log);
  int AcquireChannel();
  [[nodiscard]] bool IsOwned(int channel) const;
  // Streams the clip on the music stream; false when that is taken or cannot play it.
  bool StartStream(const AudioClip& clip, float volume);
  void SetStreamVolume(float volume);
  void HaltStream();
  void DecodeOneAhead();
  [[nodiscard]] bool IsStream(int channel) const;

  // Puts the limiter on the mixer's output; false for a sample format it does not handle.
  bool AttachLimiter();
  // Called by the mixer on its own thread with the finished sum of every buffer.
  static void PostMix(void* self, std::uint8_t* stream, int length);

  Log* log_;
  std::unique_ptr<MasterLimiter> limiter_;
  bool isFloat_ = false;
  int frameBytes_ = 4;
  int frequency_ = 44100;
  // Frames the mixer has finished, written by its thread.
  std::atomic<std::uint64_t> framesMixed_{0};
  // Device time minus game time, in seconds, set when pacing starts and moved on whenever
  // the game falls behind (a load), so the device is never waited for to catch up.
  double paceOffset_ = 0;
  bool isPacing_ = false;
  bool isDummy_ = false;
  bool hasReportedFull_ = false;
  bool isLeftToExit_ = false;
  bool hasStartedSince_ = false;  // a voice started since the last Update
  std::vector<ChannelState> channels_;
  Mix_Music* stream_ = nullptr;  // owned; reads the playing clip's bytes
  int streamVolume_ = 0;         // as asked for, before the headroom
};

}  // namespace engine
