#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace engine {

class Log;

// One decoded picture, scaled to the decoder's output size, RGBA rows from the top.
struct VideoFrame {
  double time = 0;  // presentation time in seconds from the start of the stream
  std::vector<std::uint8_t> rgba;
};

// What a video may ask of the frame loop, which decodes and scales it: a file past these is
// refused when it is opened. Promotion videos are small; a huge picture or a thousand
// frames a second costs whole frames to decode.
struct VideoLimits {
  int maxSide = 1920;         // pixels, either way
  double maxFrameRate = 60;   // frames a second
};

// Reads the first video stream of a file frame by frame. A file that opens but holds no
// decodable frame is a failure, like one that does not open.
class VideoDecoder {
 public:
  // Null, with one error line in `log`, when the file cannot be played.
  [[nodiscard]] static std::unique_ptr<VideoDecoder> Open(const std::string& path, Log* log,
                                                          const VideoLimits& limits = {});
  VideoDecoder(const VideoDecoder&) = delete;
  VideoDecoder& operator=(const VideoDecoder&) = delete;
  ~VideoDecoder();

  [[nodiscard]] int Width() const noexcept;
  [[nodiscard]] int Height() const noexcept;
  // The nominal time between two frames, in seconds.
  [[nodiscard]] double FrameDuration() const noexcept;
  // Frames are scaled to this size (the video's own size until set).
  void SetOutputSize(int width, int height);
  [[nodiscard]] int OutputWidth() const noexcept;
  [[nodiscard]] int OutputHeight() const noexcept;

  // The next frame in presentation order; false at the end of the stream or on an error.
  bool Next(VideoFrame& frame);
  // Back to the first frame; false when the file cannot be read again.
  bool Rewind();

  struct Impl;

 private:
  explicit VideoDecoder(std::unique_ptr<Impl> impl);
  std::unique_ptr<Impl> impl_;
};

}  // namespace engine
