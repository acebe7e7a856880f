#pragma once
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/audio/audio_backend.h"

namespace engine {

class Log;

// The SDL mixer device. The mixer is one per process, so only one backend is open at a time.
class MixerBackend final : public AudioBackend {
 public:
  // Opens the device on the driver SDL chooses, or on `driver` when one is named. Returns
  // null and fills `error` when it cannot.
  [[nodiscard]] static std::unique_ptr<MixerBackend> Open(std::string_view driver, Log* log,
                                                          std::string& error);
  // Decodes the clip for the open device unless it already is; does nothing without a
  // device. On failure returns false and fills `error`.
  static bool Prepare(const AudioClip& clip, std::string& error);
  // Seconds of sound in the clip's decoded copy, 0 when there is none.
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

 private:
  enum class ChannelState { Free, Owned, Draining };
  explicit MixerBackend(Log* log);
  int AcquireChannel();
  [[nodiscard]] bool IsOwned(int channel) const;

  Log* log_;
  bool isDummy_ = false;
  bool hasReportedFull_ = false;
  std::vector<ChannelState> channels_;
};

}  // namespace engine
