#include "engine/audio/mixer_backend.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <mutex>
#include <thread>

#if defined(__unix__)
#include <fcntl.h>
#include <unistd.h>
#endif

#include "engine/audio/audio_clip.h"
#include "engine/audio/mixer_api.h"
#include "engine/platform/log.h"

namespace engine {
namespace {

// Only called once a device is open (or for what an open device made), so the library is
// there by then.
const MixerApi& Mix() { return Mixer(nullptr); }

}  // namespace

// The mixer's copy of a clip, decoded for one opening of the device.
struct DeviceSamples {
  Mix_Chunk* chunk = nullptr;  // null when decoding failed (not retried on that device)
  std::uint64_t device = 0;
};

void AudioClip::Deleter::operator()(DeviceSamples* samples) const noexcept {
  // Freeing a chunk is safe after the device has closed; it also halts any channel using it.
  if (samples->chunk) Mix().FreeChunk(samples->chunk);
  delete samples;
}

namespace {

constexpr int kFirstChannels = 32;
constexpr int kChannelStep = 32;
constexpr int kMaxChannels = 256;
// The music stream's number, past every channel's.
constexpr int kStreamChannel = kMaxChannels;

// Which opening of the device is current (0: closed). Decoded clips remember it, so a clip
// decoded for an earlier device (maybe another sample format) is decoded again.
std::uint64_t gOpenDevice = 0;
std::uint64_t gDeviceCount = 0;
// A device left open for the process's end: the mixer is still SDL's, not free for another.
bool gIsLeftToExit = false;

// Short clips loaded while the device is open, to decode one a frame before their first play.
// Clips may load on any thread (the level checker's workers).
constexpr double kDecodeAheadSeconds = 10;
std::mutex gAheadMutex;
std::vector<std::weak_ptr<const AudioClip>> gAhead;

// The sound libraries under SDL print their own complaints about a missing card on stderr;
// SDL's error text carries the reason into our single log line instead.
class QuietStderr {
 public:
  QuietStderr() {
#if defined(__unix__)
    std::fflush(stderr);
    saved_ = dup(STDERR_FILENO);
    const int null = open("/dev/null", O_WRONLY | O_CLOEXEC);
    if (saved_ >= 0 && null >= 0) dup2(null, STDERR_FILENO);
    if (null >= 0) close(null);
#endif
  }
  ~QuietStderr() {
#if defined(__unix__)
    if (saved_ < 0) return;
    std::fflush(stderr);
    dup2(saved_, STDERR_FILENO);
    close(saved_);
#endif
  }
  QuietStderr(const QuietStderr&) = delete;
  QuietStderr& operator=(const QuietStderr&) = delete;

 private:
  [[maybe_unused]] int saved_ = -1;
};

// How far the device may run ahead of the game, and how long a stalled device is waited for.
constexpr double kPaceLead = 0.05;
constexpr auto kPaceTimeout = std::chrono::seconds(2);

// A voice's own effect: it enters the mixer's sum at the headroom's level.
template <class Sample>
void LowerBy(void* stream, int length) {
  auto* samples = static_cast<Sample*>(stream);
  const std::size_t count = static_cast<std::size_t>(length) / sizeof(Sample);
  for (std::size_t i = 0; i < count; ++i)
    samples[i] = static_cast<Sample>(samples[i] * MixerBackend::kHeadroom);
}
void LowerS16(int, void* stream, int length, void*) { LowerBy<std::int16_t>(stream, length); }
void LowerF32(int, void* stream, int length, void*) { LowerBy<float>(stream, length); }

int ToDeviceVolume(float volume) {
  return static_cast<int>(std::lround(std::clamp(volume, 0.0f, 1.0f) * MIX_MAX_VOLUME));
}

}  // namespace

std::unique_ptr<MixerBackend> MixerBackend::Open(std::string_view driver, Log* log,
                                                 std::string& error) {
  if (gOpenDevice != 0 || gIsLeftToExit) {
    error = "the mixer is in use by another audio system";
    return nullptr;
  }
  if (!IsAvailable(log)) {
    error = Mix().missing;
    return nullptr;
  }
  if (!driver.empty())
    SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, std::string(driver).c_str(), SDL_HINT_OVERRIDE);
  bool isOpen = false;
  {
    QuietStderr quiet;
    isOpen = SDL_InitSubSystem(SDL_INIT_AUDIO) == 0;
    if (isOpen && Mix().OpenAudio(MIX_DEFAULT_FREQUENCY, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
      isOpen = false;
      error = SDL_GetError();
      SDL_QuitSubSystem(SDL_INIT_AUDIO);
    } else if (!isOpen) {
      error = SDL_GetError();
    }
  }
  if (!driver.empty()) SDL_ResetHint(SDL_HINT_AUDIODRIVER);
  if (!isOpen) return nullptr;

  std::unique_ptr<MixerBackend> backend(new MixerBackend(log));
  const char* current = SDL_GetCurrentAudioDriver();
  backend->isDummy_ = current && std::string_view(current) == "dummy";
  if (!backend->AttachLimiter() && log)
    log->Error("audio: the device mixes in a format without a limiter; sounds may clip");
  backend->channels_.assign(static_cast<std::size_t>(Mix().AllocateChannels(kFirstChannels)),
                            ChannelState::Free);
  gOpenDevice = ++gDeviceCount;
  return backend;
}

bool MixerBackend::IsAvailable(Log* log) { return Mixer(log).isLoaded; }

MixerBackend::MixerBackend(Log* log) : log_(log) {}

bool MixerBackend::AttachLimiter() {
  int frequency = 0;
  int channels = 0;
  Uint16 format = 0;
  if (Mix().QuerySpec(&frequency, &format, &channels) == 0 ||
      (format != AUDIO_S16SYS && format != AUDIO_F32SYS))
    return false;
  isFloat_ = format == AUDIO_F32SYS;
  frameBytes_ = SDL_AUDIO_BITSIZE(format) / 8 * channels;
  frequency_ = frequency;
  MasterLimiter::Setup setup;
  setup.sampleRate = frequency;
  setup.channels = channels;
  setup.makeup = 1.0f / kHeadroom;
  limiter_ = std::make_unique<MasterLimiter>(setup);
  Mix().SetPostMix(&MixerBackend::PostMix, this);
  return true;
}

MixerBackend::~MixerBackend() {
  Mix().SetPostMix(nullptr, nullptr);
  HaltStream();
  Mix().HaltChannel(-1);  // also takes every channel's effect off
  if (isLeftToExit_) {
    gIsLeftToExit = true;
  } else {
    Mix().CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
  }
  gOpenDevice = 0;
  const std::lock_guard lock(gAheadMutex);
  gAhead.clear();
}

bool MixerBackend::Prepare(const AudioClip& clip, std::string& error) {
  if (gOpenDevice == 0) return true;
  if (clip.device_ && clip.device_->device == gOpenDevice) {
    if (clip.device_->chunk) return true;
    error = "cannot be decoded";
    return false;
  }
  clip.device_.reset();
  SDL_RWops* rw = SDL_RWFromConstMem(clip.bytes_.data(), static_cast<int>(clip.bytes_.size()));
  // Closed here: the mixer does not free the stream on every failure, even when told to.
  Mix_Chunk* chunk = rw ? Mix().LoadWAV_RW(rw, 0) : nullptr;
  if (rw) SDL_RWclose(rw);
  clip.device_.reset(new DeviceSamples{chunk, gOpenDevice});
  if (!chunk) {
    error = SDL_GetError();
    return false;
  }
  return true;
}

void MixerBackend::DecodeAhead(const std::shared_ptr<const AudioClip>& clip) {
  if (gOpenDevice == 0 || clip->Length() > kDecodeAheadSeconds) return;
  const std::lock_guard lock(gAheadMutex);
  gAhead.push_back(clip);
}

void MixerBackend::DecodeOneAhead() {
  std::shared_ptr<const AudioClip> clip;
  {
    const std::lock_guard lock(gAheadMutex);
    while (!clip && !gAhead.empty()) {
      clip = gAhead.front().lock();
      gAhead.erase(gAhead.begin());
      if (clip && IsDecoded(*clip)) clip.reset();
    }
  }
  std::string error;
  if (clip && !Prepare(*clip, error) && log_)
    log_->Error("audio: cannot decode '" + clip->Name() + "': " + error);
}

bool MixerBackend::IsDecoded(const AudioClip& clip) {
  return gOpenDevice != 0 && clip.device_ && clip.device_->device == gOpenDevice &&
         clip.device_->chunk;
}

double MixerBackend::DecodedLength(const AudioClip& clip) {
  std::string error;
  if (gOpenDevice == 0 || !Prepare(clip, error) || !clip.device_->chunk) return 0;
  int frequency = 0;
  int channels = 0;
  Uint16 format = 0;
  if (Mix().QuerySpec(&frequency, &format, &channels) == 0 || frequency <= 0) return 0;
  const double frameBytes = SDL_AUDIO_BITSIZE(format) / 8.0 * channels;
  return clip.device_->chunk->alen / frameBytes / frequency;
}

int MixerBackend::AcquireChannel() {
  const int count = static_cast<int>(channels_.size());
  for (int i = 0; i < count; ++i)
    if (channels_[static_cast<std::size_t>(i)] == ChannelState::Free) return i;
  for (int i = 0; i < count; ++i)
    if (channels_[static_cast<std::size_t>(i)] == ChannelState::Draining && !Mix().Playing(i))
      return i;
  if (count < kMaxChannels) {
    const int grown = Mix().AllocateChannels(std::min(kMaxChannels, count + kChannelStep));
    if (grown > count) {
      channels_.resize(static_cast<std::size_t>(grown), ChannelState::Free);
      return count;
    }
  }
  // Every channel is taken: cut short a tail the game already counts as ended.
  for (int i = 0; i < count; ++i)
    if (channels_[static_cast<std::size_t>(i)] == ChannelState::Draining) {
      Mix().HaltChannel(i);
      return i;
    }
  return -1;
}

bool MixerBackend::StartStream(const AudioClip& clip, float volume) {
  if (stream_) return false;
  SDL_RWops* rw = SDL_RWFromConstMem(clip.bytes_.data(), static_cast<int>(clip.bytes_.size()));
  if (!rw) return false;
  Mix_Music* music = Mix().LoadMUS_RW(rw, 1);
  if (!music) return false;
  SetStreamVolume(volume);
  if (Mix().PlayMusic(music, -1) != 0) {
    Mix().FreeMusic(music);
    return false;
  }
  stream_ = music;
  return true;
}

void MixerBackend::SetStreamVolume(float volume) {
  // The stream takes no channel effect: its share of the headroom is in its volume.
  streamVolume_ = ToDeviceVolume(volume);
  Mix().VolumeMusic(limiter_ ? ToDeviceVolume(volume * kHeadroom) : streamVolume_);
}

void MixerBackend::HaltStream() {
  if (!stream_) return;
  Mix().HaltMusic();
  Mix().FreeMusic(stream_);
  stream_ = nullptr;
}

bool MixerBackend::IsStream(int channel) const { return channel == kStreamChannel && stream_; }

int MixerBackend::Start(const AudioClip& clip, bool isLooping, float volume) {
  hasStartedSince_ = true;
  // Only a loop streams: it lasts as long as its voice, which holds the bytes it reads.
  if (isLooping && StartStream(clip, volume)) return kStreamChannel;
  std::string error;
  const bool hadFailed = clip.device_ && clip.device_->device == gOpenDevice && !clip.device_->chunk;
  if (!Prepare(clip, error)) {
    if (log_ && !hadFailed) log_->Error("audio: cannot decode '" + clip.Name() + "': " + error);
    return -1;
  }
  const int channel = AcquireChannel();
  if (channel < 0) {
    if (log_ && !hasReportedFull_)
      log_->Error("audio: all " + std::to_string(channels_.size()) +
                  " channels are busy; further sounds are not heard");
    hasReportedFull_ = true;
    return -1;
  }
  Mix().Resume(channel);
  Mix().Volume(channel, ToDeviceVolume(volume));
  // A channel drops its effects when its sound ends; one that failed to start may keep it.
  Mix().UnregisterAllEffects(channel);
  if (limiter_) Mix().RegisterEffect(channel, isFloat_ ? &LowerF32 : &LowerS16, nullptr, nullptr);
  if (Mix().PlayChannelTimed(channel, clip.device_->chunk, isLooping ? -1 : 0, -1) < 0) {
    if (log_) log_->Error("audio: cannot play '" + clip.Name() + "': " + SDL_GetError());
    channels_[static_cast<std::size_t>(channel)] = ChannelState::Free;
    return -1;
  }
  channels_[static_cast<std::size_t>(channel)] = ChannelState::Owned;
  return channel;
}

bool MixerBackend::IsOwned(int channel) const {
  return channel >= 0 && channel < static_cast<int>(channels_.size()) &&
         channels_[static_cast<std::size_t>(channel)] == ChannelState::Owned;
}

void MixerBackend::Halt(int channel) {
  if (IsStream(channel)) HaltStream();
  if (!IsOwned(channel)) return;
  Mix().HaltChannel(channel);
  Mix().Resume(channel);
  channels_[static_cast<std::size_t>(channel)] = ChannelState::Free;
}

void MixerBackend::Release(int channel) {
  if (IsStream(channel)) HaltStream();  // its clip may go with the voice
  if (!IsOwned(channel)) return;
  channels_[static_cast<std::size_t>(channel)] = ChannelState::Draining;
}

void MixerBackend::SetVolume(int channel, float volume) {
  if (IsStream(channel)) SetStreamVolume(volume);
  if (IsOwned(channel)) Mix().Volume(channel, ToDeviceVolume(volume));
}

void MixerBackend::SetPaused(int channel, bool isPaused) {
  if (IsStream(channel)) {
    if (isPaused)
      Mix().PauseMusic();
    else
      Mix().ResumeMusic();
  }
  if (!IsOwned(channel)) return;
  if (isPaused)
    Mix().Pause(channel);
  else
    Mix().Resume(channel);
}

void MixerBackend::Update() {
  // A frame that started a sound (the first screen's music, a level's first sounds) has had
  // its share of audio work; the next clip waits for a quieter one.
  if (!hasStartedSince_) DecodeOneAhead();
  hasStartedSince_ = false;
  for (std::size_t i = 0; i < channels_.size(); ++i)
    if (channels_[i] == ChannelState::Draining && !Mix().Playing(static_cast<int>(i)))
      channels_[i] = ChannelState::Free;
}

int MixerBackend::DeviceVolume(int channel) const {
  if (IsStream(channel)) return streamVolume_;
  return IsOwned(channel) ? Mix().Volume(channel, -1) : -1;
}

bool MixerBackend::IsMixing(int channel) const {
  // A paused channel still counts as mixing; so does the paused stream.
  if (IsStream(channel)) return Mix().PlayingMusic() != 0 || Mix().PausedMusic() != 0;
  return IsOwned(channel) && Mix().Playing(channel) != 0;
}

void MixerBackend::PostMix(void* self, std::uint8_t* stream, int length) {
  auto* backend = static_cast<MixerBackend*>(self);
  if (backend->isFloat_)
    backend->limiter_->Process(reinterpret_cast<float*>(stream),
                               static_cast<std::size_t>(length) / sizeof(float));
  else
    backend->limiter_->Process(reinterpret_cast<std::int16_t*>(stream),
                               static_cast<std::size_t>(length) / sizeof(std::int16_t));
  backend->framesMixed_.fetch_add(static_cast<std::uint64_t>(length / backend->frameBytes_),
                                  std::memory_order_release);
}

void MixerBackend::KeepPace(double now) {
  if (!limiter_) return;  // nothing counts the device's frames
  const auto mixed = [this] {
    return static_cast<double>(framesMixed_.load(std::memory_order_acquire)) / frequency_;
  };
  // The device runs on while the game loads: take that time as lost, as a real device would.
  const double ahead = mixed() - now - kPaceLead;
  if (!isPacing_ || ahead > paceOffset_) paceOffset_ = ahead;
  isPacing_ = true;
  const auto until = std::chrono::steady_clock::now() + kPaceTimeout;
  while (mixed() < now + paceOffset_ && std::chrono::steady_clock::now() < until)
    std::this_thread::sleep_for(std::chrono::microseconds(200));
}

}  // namespace engine
