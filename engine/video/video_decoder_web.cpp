// The browser build has no video decoding yet: every file is refused, so the game goes on
// as it does for a video that does not play.
#include "engine/platform/log.h"
#include "engine/video/video_decoder.h"

namespace engine {

struct VideoDecoder::Impl {};

std::unique_ptr<VideoDecoder> VideoDecoder::Open(const std::string& path, Log* log, const VideoLimits&) {
  if (log) log->Error("video: cannot play '" + path + "': no video decoding in this browser build yet");
  return nullptr;
}

VideoDecoder::VideoDecoder(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
VideoDecoder::~VideoDecoder() = default;
int VideoDecoder::Width() const noexcept { return 0; }
int VideoDecoder::Height() const noexcept { return 0; }
double VideoDecoder::FrameDuration() const noexcept { return 0; }
void VideoDecoder::SetOutputSize(int, int) {}
int VideoDecoder::OutputWidth() const noexcept { return 0; }
int VideoDecoder::OutputHeight() const noexcept { return 0; }
bool VideoDecoder::Next(VideoFrame&) { return false; }
bool VideoDecoder::Rewind() { return false; }

}  // namespace engine
