#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace engine {

class AudioBackend;
class AudioClip;
class Clock;
class Log;

enum class AudioMode {
  Device,    // the sound card; falls back to silence, never stops the game
  Headless,  // no device at all
  // The device, for a game clock that runs faster than it (a simulated one): each Update
  // waits until the device has mixed up to the game time, so what it mixes follows the game
  // as it would in real time. With SDL's disk driver this records a headless run's sound.
  Paced,
};

// What Open() ended up with.
enum class AudioOutput { Closed, Device, Dummy, Null };

// A voice: one play of one clip. 0 is no voice; ids are never reused.
using VoiceId = std::uint64_t;

struct VoiceRequest {
  std::shared_ptr<const AudioClip> clip;
  float volume = 1;       // the source's volume, changed later with SetVolume
  float volumeScale = 1;  // fixed for the voice; heard volume = volume * volumeScale
  bool isLooping = false;
};

struct VoiceState {
  bool isPlaying = false;
  bool isPaused = false;
  bool isLooping = false;
  double position = 0;  // seconds of game time into the clip (wraps when looping)
  float volume = 0;     // heard volume, 0 to 1
  int deviceChannel = -1;
  int deviceVolume = -1;  // the mixer's volume of that channel, 0 to 128
  bool isMixing = false;  // the device is still mixing it (in real time)
};

// The voices of the game and the device they are heard on. Every voice keeps its time on
// the game clock, whatever the output, so "is playing" is the same with or without sound.
// Reachable as EngineContext::audio.
class AudioSystem {
 public:
  // With a clock, the time is always the clock's, so a voice started or asked about anywhere
  // in a frame sees that frame's time. Without one, the time is what Update() was last given.
  explicit AudioSystem(Log* log = nullptr, const Clock* clock = nullptr);
  AudioSystem(const AudioSystem&) = delete;
  AudioSystem& operator=(const AudioSystem&) = delete;
  ~AudioSystem();

  // Opens the output for `mode`. Without a usable device the game runs silently: on
  // `fallbackDriver` (SDL's driver that mixes into nothing) if it opens, else on no mixer at
  // all; either way with one ordinary log line. Stops the voices of an earlier Open().
  // Before Open and after Close, voices keep their time without being heard.
  AudioOutput Open(AudioMode mode, std::string_view fallbackDriver = "dummy");
  void Close();
  // Loads the mixer's libraries on a thread of their own, for an Open soon after (which waits
  // for them): a window opens meanwhile. Where no thread starts, Open loads them.
  void LoadDeviceAhead();
  // The process ends with this audio system: its device is left for the exit to close, not
  // closed (and drained) when the system closes. No device opens again in this process.
  void LeaveDeviceToExit() noexcept { isDeviceLeftToExit_ = true; }
  [[nodiscard]] AudioOutput Output() const noexcept { return output_; }

  // Once a frame, with the game time: lets go of voices whose clip has run out (and, paced,
  // waits for the device).
  void Update(double now);
  [[nodiscard]] double Now() const noexcept;

  // Starts a voice now. A request without a clip starts nothing and returns 0.
  [[nodiscard]] VoiceId Play(VoiceRequest request);
  void Stop(VoiceId voice);
  // Takes effect at once on what is heard.
  void SetVolume(VoiceId voice, float volume);
  // A paused voice keeps its position and is not playing until resumed.
  void SetPaused(VoiceId voice, bool isPaused);
  // True from Play for the clip's length of game time (for ever when looping), until Stop.
  [[nodiscard]] bool IsPlaying(VoiceId voice) const;
  // Playing or paused.
  [[nodiscard]] bool IsAlive(VoiceId voice) const;
  [[nodiscard]] std::optional<VoiceState> State(VoiceId voice) const;
  // Voices playing or paused.
  [[nodiscard]] std::size_t VoiceCount() const;

 private:
  struct Voice {
    VoiceId id = 0;
    std::shared_ptr<const AudioClip> clip;
    double start = 0;     // game time the clip began, moved on by pauses
    double pausedAt = 0;
    float volume = 1;
    float volumeScale = 1;
    bool isLooping = false;
    bool isPaused = false;
    int channel = -1;
  };
  [[nodiscard]] const Voice* Find(VoiceId id) const;
  [[nodiscard]] Voice* Find(VoiceId id);
  [[nodiscard]] bool HasEnded(const Voice& voice) const;
  [[nodiscard]] double Position(const Voice& voice) const;
  void HaltAll();

  Log* log_;
  const Clock* clock_;
  std::unique_ptr<AudioBackend> backend_;
  AudioOutput output_ = AudioOutput::Closed;
  bool isPaced_ = false;
  bool isDeviceLeftToExit_ = false;
  std::thread loadingDevice_;
  double now_ = 0;
  VoiceId nextId_ = 1;
  std::vector<Voice> voices_;
};

}  // namespace engine
