/*
 * Works out a compressed clip's channels, sample rate and length by walking the page headers of an
 * Ogg file, without decoding any sound. The first page settles the codec and the stream's serial
 * number. Later pages of that serial each replace the last granule position, from which the frame
 * count is taken at the end. A file cut short gives the length of its whole pages.
 */
#include "engine/audio/ogg_length.h"

#include <algorithm>
#include <cstring>

namespace engine {
namespace {

constexpr std::size_t kPageHeaderSize = 27;

// Does no bounds check: callers make sure the bytes are there. It goes from the highest byte down,
// so 80 BB 00 00 (hex) gives 0xBB80, which is 48000.
std::uint64_t ReadLe(std::span<const std::byte> data, std::size_t at, int bytes) {
  std::uint64_t v = 0;
  for (int i = bytes - 1; i >= 0; --i)
    v = (v << 8) | std::to_integer<std::uint64_t>(data[at + static_cast<std::size_t>(i)]);
  return v;
}

bool HasBytes(std::span<const std::byte> data, std::size_t at, const char* text, std::size_t n) {
  return at + n <= data.size() && std::memcmp(data.data() + at, text, n) == 0;
}

}  // namespace

std::optional<ClipFormat> ReadOggFormat(std::span<const std::byte> data, std::string& error) {
  ClipFormat format;
  std::uint32_t serial = 0;
  bool isOpus = false;
  std::int64_t preSkip = 0;
  std::int64_t lastGranule = -1;
  std::size_t at = 0;
  bool isFirstPage = true;
  while (at + kPageHeaderSize <= data.size() && HasBytes(data, at, "OggS", 4)) {
    const std::size_t segments = std::to_integer<std::size_t>(data[at + 26]);
    if (at + kPageHeaderSize + segments > data.size()) break;  // cut inside a page header
    std::size_t bodySize = 0;
    // The body's size is the sum of the segment table: entries of 255, 255 and 10 make 520 bytes.
    for (std::size_t i = 0; i < segments; ++i)
      bodySize += std::to_integer<std::size_t>(data[at + kPageHeaderSize + i]);
    const std::size_t body = at + kPageHeaderSize + segments;
    if (body + bodySize > data.size()) break;  // cut inside a page: keep what came before
    // Signed, so that the all-ones mark of a page on which no packet ends becomes -1 and is passed
    // over below.
    const auto granule = static_cast<std::int64_t>(ReadLe(data, at + 6, 8));
    const auto pageSerial = static_cast<std::uint32_t>(ReadLe(data, at + 14, 4));
    if (isFirstPage) {
      serial = pageSerial;
      if (bodySize >= 16 && HasBytes(data, body, "\x01vorbis", 7)) {
        format.channels = std::to_integer<int>(data[body + 11]);
        format.sampleRate = static_cast<int>(ReadLe(data, body + 12, 4));
      } else if (bodySize >= 19 && HasBytes(data, body, "OpusHead", 8)) {
        isOpus = true;
        format.channels = std::to_integer<int>(data[body + 9]);
        preSkip = static_cast<std::int64_t>(ReadLe(data, body + 10, 2));
        format.sampleRate = 48000;  // Opus granules count 48 kHz samples whatever the input
      } else {
        error = "not an Ogg Vorbis or Opus stream";
        return std::nullopt;
      }
      isFirstPage = false;
    } else if (pageSerial == serial && granule >= 0) {
      lastGranule = granule;
    }
    at = body + bodySize;
  }
  if (isFirstPage) {
    error = "not an Ogg file";
    return std::nullopt;
  }
  if (format.sampleRate <= 0 || format.channels <= 0 || lastGranule < 0) {
    error = "Ogg file has no audio pages";
    return std::nullopt;
  }
  // Opus granules include the pre-skip: a last granule of 96312 with a pre-skip of 312 leaves
  // 96000 frames, two seconds.
  format.frames = isOpus ? std::max<std::int64_t>(0, lastGranule - preSkip) : lastGranule;
  return format;
}

}  // namespace engine
