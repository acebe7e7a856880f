/*
 * Keeps the list of voices and works out from game time alone whether each one plays, is paused or
 * has ended; the backend is only told what to mix. Play stores a voice with its start time, and
 * every query derives the position from that. Update removes voices that have run out, so between
 * updates an ended voice may still be listed and the queries check for it themselves. A backend
 * object exists at all times, a silent one when no device is open, so calls to it need no null
 * check.
 */
#include "engine/audio/audio_system.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "engine/audio/audio_backend.h"
#include "engine/audio/audio_clip.h"
#include "engine/audio/mixer_backend.h"
#include "engine/platform/log.h"
#include "engine/time/clock.h"

namespace engine {
namespace {

// Game times are sums of float steps; a clip ends on the frame its length is reached.
constexpr double kTimeSlack = 1e-6;

// Limits the product, not the factors: a volume of 0.8 with a scale of 1.5 gives 1.2 and is heard
// at 1.
float Heard(float volume, float scale) { return std::clamp(volume * scale, 0.0f, 1.0f); }

}  // namespace

AudioSystem::AudioSystem(Log* log, const Clock* clock)
    : log_(log), clock_(clock), backend_(std::make_unique<NullBackend>()) {}

AudioSystem::~AudioSystem() {
  // A std::thread still joinable when destroyed ends the program, so it is joined even if Open was
  // never called.
  if (loadingDevice_.joinable()) loadingDevice_.join();
  Close();
}

void AudioSystem::LoadDeviceAhead() {
#ifndef __EMSCRIPTEN__
  if (!loadingDevice_.joinable())
    loadingDevice_ = std::thread([log = log_] { (void)MixerBackend::IsAvailable(log); });
#endif
}

AudioOutput AudioSystem::Open(AudioMode mode, std::string_view fallbackDriver) {
  if (loadingDevice_.joinable()) loadingDevice_.join();
  Close();
  if (mode == AudioMode::Headless) {
    output_ = AudioOutput::Null;
    return output_;
  }
  // Set after Close, which resets it. The headless return above leaves it false, so Update does
  // not wait there.
  isPaced_ = mode == AudioMode::Paced;
  // Without the mixer no driver helps; loading it has said so already.
  if (!MixerBackend::IsAvailable(log_)) {
    output_ = AudioOutput::Null;
    return output_;
  }
  std::string reason;
  if (auto mixer = MixerBackend::Open({}, log_, reason)) {
    // The driver is asked before the move on the next line empties the pointer.
    output_ = mixer->IsDummyDriver() ? AudioOutput::Dummy : AudioOutput::Device;
    backend_ = std::move(mixer);
    return output_;
  }
  std::string fallbackError;
  if (!fallbackDriver.empty()) {
    if (auto mixer = MixerBackend::Open(fallbackDriver, log_, fallbackError)) {
      if (log_)
        log_->Info("audio: no sound device (" + reason + "); running silently on the " +
                   std::string(fallbackDriver) + " driver");
      output_ = mixer->IsDummyDriver() ? AudioOutput::Dummy : AudioOutput::Device;
      backend_ = std::move(mixer);
      return output_;
    }
  }
  if (log_) log_->Info("audio: no sound device (" + reason + "); running silently");
  output_ = AudioOutput::Null;
  return output_;
}

void AudioSystem::Close() {
  // Channel numbers belong to the current backend, so they are halted before the voices are
  // forgotten and the backend is replaced. The id counter is not reset: an id kept from before
  // finds no voice, and cannot match a later one.
  HaltAll();
  voices_.clear();
  if (isDeviceLeftToExit_) backend_->LeaveDeviceToExit();
  backend_ = std::make_unique<NullBackend>();
  output_ = AudioOutput::Closed;
  isPaced_ = false;
}

void AudioSystem::HaltAll() {
  for (const Voice& v : voices_) backend_->Halt(v.channel);
}

double AudioSystem::Now() const noexcept { return clock_ ? clock_->TimeExact() : now_; }

void AudioSystem::Update(double now) {
  now_ = now;
  std::erase_if(voices_, [this](const Voice& v) {
    if (!HasEnded(v)) return false;
    // Released, not halted, so the device can finish the tail. The backend's Update follows, and
    // waiting for the device comes last, after this frame's releases.
    backend_->Release(v.channel);
    return true;
  });
  backend_->Update();
  if (isPaced_) backend_->KeepPace(now);
}

VoiceId AudioSystem::Play(VoiceRequest request) {
  if (!request.clip) return 0;
  Voice v;
  v.id = nextId_++;
  v.start = Now();
  v.volume = request.volume;
  v.volumeScale = request.volumeScale;
  v.isLooping = request.isLooping;
  v.clip = std::move(request.clip);
  // A channel of -1 is no failure: the voice is stored all the same and keeps its time unheard.
  v.channel = backend_->Start(*v.clip, v.isLooping, Heard(v.volume, v.volumeScale));
  voices_.push_back(std::move(v));
  return voices_.back().id;
}

void AudioSystem::Stop(VoiceId voice) {
  const auto it = std::find_if(voices_.begin(), voices_.end(),
                               [voice](const Voice& v) { return v.id == voice; });
  if (it == voices_.end()) return;
  backend_->Halt(it->channel);
  voices_.erase(it);
}

void AudioSystem::SetVolume(VoiceId voice, float volume) {
  Voice* v = Find(voice);
  if (!v || v->volume == volume) return;
  v->volume = volume;
  backend_->SetVolume(v->channel, Heard(v->volume, v->volumeScale));
}

void AudioSystem::SetPaused(VoiceId voice, bool isPaused) {
  Voice* v = Find(voice);
  // A voice that has run out but is still listed counts as gone. Repeating the current state must
  // do nothing, or a second pause would move pausedAt and a second resume would shift the start
  // again.
  if (!v || v->isPaused == isPaused || HasEnded(*v)) return;
  // Resuming moves the start on by the length of the pause. A voice started at 10 and paused at 12
  // has position 2; resumed at 15, its start becomes 13 and its position is still 2.
  if (isPaused)
    v->pausedAt = Now();
  else
    v->start += Now() - v->pausedAt;
  v->isPaused = isPaused;
  backend_->SetPaused(v->channel, isPaused);
}

bool AudioSystem::IsPlaying(VoiceId voice) const {
  const Voice* v = Find(voice);
  return v && !v->isPaused && !HasEnded(*v);
}

bool AudioSystem::IsAlive(VoiceId voice) const {
  const Voice* v = Find(voice);
  return v && !HasEnded(*v);
}

std::optional<VoiceState> AudioSystem::State(VoiceId voice) const {
  const Voice* v = Find(voice);
  if (!v || HasEnded(*v)) return std::nullopt;
  VoiceState s;
  s.isPlaying = !v->isPaused;
  s.isPaused = v->isPaused;
  s.isLooping = v->isLooping;
  s.position = Position(*v);
  // A looping voice's position grows without limit, so it is wrapped: 2.5 seconds into a 1 second
  // clip reads as 0.5. The length check avoids a remainder by zero.
  if (v->isLooping && v->clip->Length() > 0) s.position = std::fmod(s.position, v->clip->Length());
  s.volume = Heard(v->volume, v->volumeScale);
  s.deviceChannel = v->channel;
  s.deviceVolume = backend_->DeviceVolume(v->channel);
  s.isMixing = backend_->IsMixing(v->channel);
  return s;
}

std::size_t AudioSystem::VoiceCount() const {
  return static_cast<std::size_t>(
      std::count_if(voices_.begin(), voices_.end(), [this](const Voice& v) { return !HasEnded(v); }));
}

// The pointer is good only until the list next changes, as adding or erasing a voice can move the
// others.
const AudioSystem::Voice* AudioSystem::Find(VoiceId id) const {
  if (id == 0) return nullptr;
  for (const Voice& v : voices_)
    if (v.id == id) return &v;
  return nullptr;
}

AudioSystem::Voice* AudioSystem::Find(VoiceId id) {
  return const_cast<Voice*>(std::as_const(*this).Find(id));
}

double AudioSystem::Position(const Voice& voice) const {
  return (voice.isPaused ? voice.pausedAt : Now()) - voice.start;
}

bool AudioSystem::HasEnded(const Voice& voice) const {
  // The slack lets a 1 second clip end on the frame whose summed time is 0.9999999 instead of one
  // frame later. A paused voice's position stands still, so it cannot end while held.
  return !voice.isLooping && Position(voice) >= voice.clip->Length() - kTimeSlack;
}

}  // namespace engine
