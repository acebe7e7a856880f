/*
 * Plays a file by comparing a playback time, advanced by the clock's delta, with the time stamp of
 * one frame decoded ahead. Prepare opens the decoder and settles the texture, Play resets the
 * counters and shows the first frame, and each Update then moves the time and calls Advance.
 * Advance takes frames from Fetch until the next one is not yet due, and uploads only the latest.
 * Fetch also handles looping, by rewinding the decoder and shifting the base that frame times are
 * added to.
 */
#include "engine/video/video_player.h"

#include <utility>
#include <vector>

#include "engine/assets/field_codec.h"
#include "engine/core/context.h"
#include "engine/core/node.h"
#include "engine/core/scene.h"
#include "engine/platform/log.h"
#include "engine/render/texture.h"
#include "engine/time/clock.h"
#include "engine/video/video_decoder.h"

namespace engine {

namespace {
// Float frame deltas must not hold a frame back by a rounding error.
constexpr double kTimeSlack = 1e-6;
// Frames decoded in one update at most: a frame and the one a slow update fell behind by.
// Past that the video slows down rather than taking the frame.
constexpr int kMaxFramesPerUpdate = 2;
}  // namespace

VideoPlayer::VideoPlayer() : next_(std::make_unique<VideoFrame>()) {}
VideoPlayer::~VideoPlayer() = default;

bool VideoPlayer::IsPrepared() const noexcept { return decoder_ && openUrl_ == url; }

bool VideoPlayer::Prepare() {
  if (IsPrepared()) return true;
  decoder_.reset();
  openUrl_.clear();
  isPlaying_ = isPaused_ = hasNext_ = false;
  frameIndex_ = -1;
  Log* log = GetNode() && GetNode()->GetScene() ? Context().log : nullptr;
  if (url.empty()) {
    if (log) log->Error("video: no file to play");
    return false;
  }
  decoder_ = VideoDecoder::Open(url, log);
  if (!decoder_) return false;
  if (targetTexture && targetTexture->Width() > 0 && targetTexture->Height() > 0) {
    decoder_->SetOutputSize(targetTexture->Width(), targetTexture->Height());
  } else {
    const int w = decoder_->Width(), h = decoder_->Height();
    targetTexture = Texture::FromPixels(
        w, h, std::vector<std::uint8_t>(static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4, 0));
  }
  // Set only once opening has succeeded, since IsPrepared compares it with url.
  openUrl_ = url;
  return true;
}

void VideoPlayer::Play() {
  if (isPlaying_ && IsPrepared()) return;
  if (isPaused_ && IsPrepared()) {
    isPaused_ = false;
    isPlaying_ = true;
    return;
  }
  if (!Prepare()) return;
  // An index of -1 means the decoder already stands at the start, after Prepare or Stop, so the
  // first frame that Open decoded is used rather than thrown away by a rewind.
  if (frameIndex_ >= 0 && !decoder_->Rewind()) return;
  hasNext_ = false;
  time_ = loopBase_ = lastFrameTime_ = 0;
  frameIndex_ = -1;
  nextIndex_ = 0;
  loopCount_ = 0;
  isPlaying_ = true;
  Advance();
}

void VideoPlayer::Stop() {
  isPlaying_ = isPaused_ = false;
  time_ = 0;
  if (decoder_ && frameIndex_ >= 0) {
    decoder_->Rewind();
    hasNext_ = false;
    frameIndex_ = -1;
  }
}

void VideoPlayer::Start() {
  if (playOnAwake && !url.empty()) Play();
}

void VideoPlayer::Update() {
  if (!isPlaying_) return;
  const Clock* clock = Context().clock;
  time_ += clock ? clock->DeltaTime() : 0.0;
  Advance();
}

bool VideoPlayer::Fetch() {
  if (decoder_->Next(*next_)) return true;
  // With no frame shown in this pass, another rewind could repeat without end, so playback stops.
  if (!isLooping || nextIndex_ == 0) return false;
  // The file's length is its last frame's time plus one frame.
  const double length = lastFrameTime_ + decoder_->FrameDuration();
  if (!decoder_->Rewind() || !decoder_->Next(*next_)) return false;
  // Frame times restart at 0 after the rewind. If the last frame was at 0.96 s and lasts 0.04 s,
  // the base grows by 1.0 and the new first frame is due at 1.0 s. The loop is counted here, when
  // that frame is decoded, which can be an update before it is shown.
  loopBase_ += length;
  nextIndex_ = 0;
  ++loopCount_;
  return true;
}

void VideoPlayer::Advance() {
  bool isChanged = false;
  VideoFrame shown;
  for (int decoded = 0;;) {
    if (!hasNext_) {
      if (decoded == kMaxFramesPerUpdate) {
        // Behind still: hold the playback time at the frame shown.
        time_ = loopBase_ + lastFrameTime_;
        break;
      }
      if (!Fetch()) {
        // The frame ahead is fetched right after one is shown, so a video that does not loop stops
        // playing in the same update that shows its last frame.
        isPlaying_ = false;
        break;
      }
      ++decoded;
      hasNext_ = true;
    }
    if (loopBase_ + next_->time > time_ + kTimeSlack) break;
    lastFrameTime_ = next_->time;
    frameIndex_ = nextIndex_++;
    std::swap(shown, *next_);
    hasNext_ = false;
    isChanged = true;
  }
  if (isChanged && targetTexture) targetTexture->UpdatePixels(shown.rgba.data(), shown.rgba.size());
}

SPINSIGHT_REGISTER_ENUM(VideoAudioOutputMode, {"None", VideoAudioOutputMode::None},
                        {"AudioSource", VideoAudioOutputMode::AudioSource},
                        {"Direct", VideoAudioOutputMode::Direct});

SPINSIGHT_REGISTER_KIND(VideoPlayer) {
  kind.Field("url", &VideoPlayer::url)
      .Field("isLooping", &VideoPlayer::isLooping)
      .Field("playOnAwake", &VideoPlayer::playOnAwake)
      .Field("audioOutputMode", &VideoPlayer::audioOutputMode)
      .Field("targetTexture", &VideoPlayer::targetTexture)
      .Operation("Play", &VideoPlayer::Play)
      .Operation("Pause", &VideoPlayer::Pause)
      .Operation("Stop", &VideoPlayer::Stop);
}

}  // namespace engine
