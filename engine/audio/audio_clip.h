#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace engine {

struct DeviceSamples;

// A sound asset (WAV, or Ogg Vorbis / Opus). Its length comes from the file itself, so every
// audio output, the silent ones included, keeps the same time. The mixer's decoded copy is
// made after it loads, a frame later or on its first play on a device (a loop is streamed
// instead), so loading costs a read.
class AudioClip {
 public:
  // Reads a clip from the bytes of a file; `name` is for messages. On failure returns null
  // and fills `error`.
  [[nodiscard]] static std::shared_ptr<AudioClip> FromBytes(std::string name,
                                                            std::vector<std::byte> bytes,
                                                            std::string& error);
  [[nodiscard]] static std::shared_ptr<AudioClip> FromFile(const std::string& path,
                                                           std::string& error);

  AudioClip(const AudioClip&) = delete;
  AudioClip& operator=(const AudioClip&) = delete;
  ~AudioClip();

  [[nodiscard]] const std::string& Name() const noexcept { return name_; }
  // Seconds.
  [[nodiscard]] double Length() const noexcept { return length_; }
  [[nodiscard]] int SampleRate() const noexcept { return sampleRate_; }
  [[nodiscard]] int Channels() const noexcept { return channels_; }

 private:
  friend class MixerBackend;
  struct Deleter {
    void operator()(DeviceSamples* samples) const noexcept;
  };
  AudioClip() = default;

  std::string name_;
  std::vector<std::byte> bytes_;  // kept to decode again for a later device
  double length_ = 0;
  int sampleRate_ = 0;
  int channels_ = 0;
  mutable std::unique_ptr<DeviceSamples, Deleter> device_;
};

}  // namespace engine
