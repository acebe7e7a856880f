#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "engine/assets/registry.h"
#include "engine/core/component.h"

namespace engine {

class Texture;
class VideoDecoder;
struct VideoFrame;

enum class VideoAudioOutputMode { None, AudioSource, Direct };

// Plays a video file into a texture, one frame after another on the game clock (so a
// simulated clock plays it exactly). Frames are scaled to `targetTexture`; without one, a
// texture of the video's own size is made when the file is opened. The sound track is not
// decoded: `audioOutputMode` is kept for the authored set-up only.
// An update decodes two frames at most; a video further behind the clock slows down.
class VideoPlayer : public Component {
  SPINSIGHT_KIND(VideoPlayer)
 public:
  VideoPlayer();
  ~VideoPlayer() override;

  // A file path; a new value is opened by the next Play or Prepare.
  std::string url;
  bool isLooping = false;
  bool playOnAwake = false;
  VideoAudioOutputMode audioOutputMode = VideoAudioOutputMode::None;
  std::shared_ptr<Texture> targetTexture;

  // Opens `url` unless it is already open; false (logged) when the file cannot be played.
  bool Prepare();
  // Starts from the first frame (shown at once), or resumes after Pause.
  void Play();
  void Pause() noexcept {
    isPaused_ = isPaused_ || isPlaying_;
    isPlaying_ = false;
  }
  // Stops and goes back to the start; the texture keeps the last frame shown.
  void Stop();

  [[nodiscard]] bool IsPlaying() const noexcept { return isPlaying_; }
  [[nodiscard]] bool IsPrepared() const noexcept;
  // Seconds played since Play, loops included.
  [[nodiscard]] double PlaybackTime() const noexcept { return time_; }
  // Index in the file of the frame on the texture; -1 before the first one.
  [[nodiscard]] std::int64_t FrameIndex() const noexcept { return frameIndex_; }
  // How many times playback went back to the start.
  [[nodiscard]] int LoopCount() const noexcept { return loopCount_; }

 protected:
  void Start() override;
  void Update() override;

 private:
  void Advance();
  bool Fetch();

  std::unique_ptr<VideoDecoder> decoder_;
  std::string openUrl_;
  std::unique_ptr<VideoFrame> next_;
  bool hasNext_ = false;
  bool isPlaying_ = false;
  bool isPaused_ = false;
  double time_ = 0;
  double loopBase_ = 0;
  double lastFrameTime_ = 0;
  std::int64_t frameIndex_ = -1;
  std::int64_t nextIndex_ = 0;
  int loopCount_ = 0;
};

}  // namespace engine
