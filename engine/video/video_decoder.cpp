#include "engine/video/video_decoder.h"

#include <mutex>
#include <sstream>
#include <string>

#include "engine/platform/log.h"
#include "engine/video/ffmpeg_api.h"

namespace engine {

namespace {

void QuietLibraryLog(const FfmpegApi& av) {
  // The library's own messages go to stderr and would drown the game's log.
  static std::once_flag once;
  std::call_once(once, [&av] { av.av_log_set_level(AV_LOG_QUIET); });
}

std::string ErrorText(const FfmpegApi& av, int code) {
  char buffer[AV_ERROR_MAX_STRING_SIZE] = {};
  av.av_strerror(code, buffer, sizeof buffer);
  return buffer;
}

}  // namespace

struct VideoDecoder::Impl {
  explicit Impl(const FfmpegApi& api) : av(api) {}
  const FfmpegApi& av;
  AVFormatContext* format = nullptr;
  AVCodecContext* codec = nullptr;
  AVPacket* packet = nullptr;
  AVFrame* frame = nullptr;
  SwsContext* scaler = nullptr;
  int stream = -1;
  double timeBase = 0;
  double startTime = 0;
  double frameDuration = 0.04;
  int outWidth = 0, outHeight = 0;
  bool isFlushing = false;
  std::int64_t decodedCount = 0;
  // The library's vector converters write whole blocks of pixels, past the end of a row whose
  // width they do not divide: the last row's block lands in this slack, not in the heap.
  static constexpr std::size_t kScalerSlack = 256;
  std::vector<std::uint8_t> scaled;
  // The first frame, decoded by Open to prove the file plays, handed out by the first Next.
  bool hasPending = false;
  VideoFrame pending;

  ~Impl() {
    av.sws_freeContext(scaler);
    av.av_frame_free(&frame);
    av.av_packet_free(&packet);
    av.avcodec_free_context(&codec);
    av.avformat_close_input(&format);
  }

  bool Receive() {
    for (;;) {
      const int got = av.avcodec_receive_frame(codec, frame);
      if (got == 0) return true;
      if (got != AVERROR(EAGAIN) || isFlushing) return false;
      // Feed the decoder one packet of our stream, or the end of the stream.
      for (;;) {
        if (av.av_read_frame(format, packet) < 0) {
          av.avcodec_send_packet(codec, nullptr);
          isFlushing = true;
          break;
        }
        const bool isOurs = packet->stream_index == stream;
        // A damaged packet is skipped; the decoder resynchronises on the next one.
        const int sent = isOurs ? av.avcodec_send_packet(codec, packet) : -1;
        av.av_packet_unref(packet);
        if (isOurs && sent == 0) break;
      }
    }
  }

  bool Convert(VideoFrame& out) {
    scaler = av.sws_getCachedContext(scaler, frame->width, frame->height,
                                  static_cast<AVPixelFormat>(frame->format), outWidth, outHeight,
                                  AV_PIX_FMT_RGBA, SWS_BILINEAR, nullptr, nullptr, nullptr);
    if (!scaler) return false;
    const std::size_t size =
        static_cast<std::size_t>(outWidth) * static_cast<std::size_t>(outHeight) * 4;
    scaled.resize(size + kScalerSlack);
    std::uint8_t* planes[4] = {scaled.data(), nullptr, nullptr, nullptr};
    int strides[4] = {outWidth * 4, 0, 0, 0};
    av.sws_scale(scaler, frame->data, frame->linesize, 0, frame->height, planes, strides);
    out.rgba.assign(scaled.begin(), scaled.begin() + static_cast<std::ptrdiff_t>(size));
    const std::int64_t stamp = frame->best_effort_timestamp;
    out.time = stamp == AV_NOPTS_VALUE ? static_cast<double>(decodedCount) * frameDuration
                                       : static_cast<double>(stamp) * timeBase - startTime;
    if (out.time < 0) out.time = 0;
    ++decodedCount;
    av.av_frame_unref(frame);
    return true;
  }

  bool DecodeNext(VideoFrame& out) { return Receive() && Convert(out); }
};

VideoDecoder::VideoDecoder(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
VideoDecoder::~VideoDecoder() = default;

std::unique_ptr<VideoDecoder> VideoDecoder::Open(const std::string& path, Log* log,
                                                 const VideoLimits& limits) {
  const FfmpegApi& av = Ffmpeg(log);
  // The loader said once why; a refusal each time would only repeat it.
  if (!av.isLoaded) return nullptr;
  QuietLibraryLog(av);
  auto fail = [&](const std::string& why) -> std::unique_ptr<VideoDecoder> {
    if (log) log->Error("video: " + path + ": " + why);
    return nullptr;
  };
  auto d = std::make_unique<Impl>(av);
  // The file may be a download: read it as MP4 only and from this one local file, so that
  // a playlist or script in disguise cannot make the library open other files or addresses.
  AVDictionary* options = nullptr;
  av.av_dict_set(&options, "protocol_whitelist", "file", 0);
  av.av_dict_set(&options, "format_whitelist", "mov,mp4", 0);
  const int opened = av.avformat_open_input(&d->format, path.c_str(), nullptr, &options);
  av.av_dict_free(&options);
  if (opened < 0) {
    d->format = nullptr;
    return fail("cannot open (" + ErrorText(av, opened) + ")");
  }
  if (const int r = av.avformat_find_stream_info(d->format, nullptr); r < 0)
    return fail("cannot read the stream info (" + ErrorText(av, r) + ")");
  const AVCodec* codec = nullptr;
  d->stream = av.av_find_best_stream(d->format, AVMEDIA_TYPE_VIDEO, -1, -1, &codec, 0);
  if (d->stream < 0 || !codec) return fail("no video stream");
  AVStream* stream = d->format->streams[d->stream];
  const int width = stream->codecpar->width, height = stream->codecpar->height;
  if (width > limits.maxSide || height > limits.maxSide)
    return fail(std::to_string(width) + " x " + std::to_string(height) + " is larger than " +
                std::to_string(limits.maxSide) + " x " + std::to_string(limits.maxSide));
  const AVRational rate = av.av_guess_frame_rate(d->format, stream, nullptr);
  if (rate.num > 0 && rate.den > 0 && av_q2d(rate) > limits.maxFrameRate + 1e-9) {
    std::ostringstream why;
    why << av_q2d(rate) << " frames a second is more than " << limits.maxFrameRate;
    return fail(why.str());
  }
  d->codec = av.avcodec_alloc_context3(codec);
  if (!d->codec || av.avcodec_parameters_to_context(d->codec, stream->codecpar) < 0)
    return fail("cannot set up the decoder");
  if (const int r = av.avcodec_open2(d->codec, codec, nullptr); r < 0)
    return fail("cannot open the decoder (" + ErrorText(av, r) + ")");
  d->packet = av.av_packet_alloc();
  d->frame = av.av_frame_alloc();
  if (!d->packet || !d->frame) return fail("out of memory");
  d->timeBase = av_q2d(stream->time_base);
  d->startTime = stream->start_time == AV_NOPTS_VALUE
                     ? 0
                     : static_cast<double>(stream->start_time) * d->timeBase;
  if (rate.num > 0 && rate.den > 0) d->frameDuration = av_q2d(av_inv_q(rate));
  d->outWidth = d->codec->width;
  d->outHeight = d->codec->height;
  if (d->outWidth <= 0 || d->outHeight <= 0) return fail("no picture size");
  // A file cut inside its header can open without an error and still hold nothing.
  if (!d->DecodeNext(d->pending)) return fail("no frames");
  d->hasPending = true;
  return std::unique_ptr<VideoDecoder>(new VideoDecoder(std::move(d)));
}

int VideoDecoder::Width() const noexcept { return impl_->codec->width; }
int VideoDecoder::Height() const noexcept { return impl_->codec->height; }
double VideoDecoder::FrameDuration() const noexcept { return impl_->frameDuration; }
int VideoDecoder::OutputWidth() const noexcept { return impl_->outWidth; }
int VideoDecoder::OutputHeight() const noexcept { return impl_->outHeight; }

void VideoDecoder::SetOutputSize(int width, int height) {
  if (width <= 0 || height <= 0 || (width == impl_->outWidth && height == impl_->outHeight))
    return;
  impl_->outWidth = width;
  impl_->outHeight = height;
  // The frame kept from Open was scaled to the old size.
  impl_->hasPending = false;
  Rewind();
}

bool VideoDecoder::Next(VideoFrame& frame) {
  if (impl_->hasPending) {
    impl_->hasPending = false;
    frame = std::move(impl_->pending);
    return true;
  }
  return impl_->DecodeNext(frame);
}

bool VideoDecoder::Rewind() {
  Impl& d = *impl_;
  d.hasPending = false;
  if (d.av.av_seek_frame(d.format, d.stream, d.format->streams[d.stream]->start_time == AV_NOPTS_VALUE
                                             ? 0
                                             : d.format->streams[d.stream]->start_time,
                    AVSEEK_FLAG_BACKWARD) < 0)
    return false;
  d.av.avcodec_flush_buffers(d.codec);
  d.isFlushing = false;
  d.decodedCount = 0;
  return true;
}

}  // namespace engine
