#pragma once
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>

namespace engine {

// What the headers of a compressed clip say about its sound, without decoding it.
struct ClipFormat {
  int sampleRate = 0;
  int channels = 0;
  std::int64_t frames = 0;  // samples per channel
  [[nodiscard]] double Seconds() const noexcept {
    return sampleRate > 0 ? static_cast<double>(frames) / sampleRate : 0.0;
  }
};

// Reads the length of an Ogg Vorbis or Ogg Opus file from its identification header and the
// granule position of its stream's last page. Fills `error` and returns nothing when the data
// is not such a file.
[[nodiscard]] std::optional<ClipFormat> ReadOggFormat(std::span<const std::byte> data,
                                                      std::string& error);

}  // namespace engine
