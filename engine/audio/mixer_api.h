#pragma once
#include <SDL_mixer.h>

#include <string>

namespace engine {

class Log;

// The SDL mixer functions the backend calls, without their "Mix_" prefix. The library and the
// codec libraries it brings are opened when sound first starts rather than linked: a run without
// sound never needs them, and loading them costs a good part of the start.
#define SPINSIGHT_MIXER_FUNCTIONS(X) \
  X(OpenAudio)                       \
  X(CloseAudio)                      \
  X(QuerySpec)                       \
  X(AllocateChannels)                \
  X(SetPostMix)                      \
  X(RegisterEffect)                  \
  X(UnregisterAllEffects)            \
  X(LoadWAV_RW)                      \
  X(FreeChunk)                       \
  X(PlayChannelTimed)                \
  X(HaltChannel)                     \
  X(Pause)                           \
  X(Resume)                          \
  X(Playing)                         \
  X(Volume)                          \
  X(LoadMUS_RW)                      \
  X(FreeMusic)                       \
  X(PlayMusic)                       \
  X(HaltMusic)                       \
  X(PauseMusic)                      \
  X(ResumeMusic)                     \
  X(PlayingMusic)                    \
  X(PausedMusic)                     \
  X(VolumeMusic)

struct MixerApi {
#define SPINSIGHT_MIXER_MEMBER(name) decltype(&::Mix_##name) name = nullptr;
  SPINSIGHT_MIXER_FUNCTIONS(SPINSIGHT_MIXER_MEMBER)
#undef SPINSIGHT_MIXER_MEMBER
  bool isLoaded = false;
  std::string missing;  // why not, when not loaded: the library and what it said
};

// Loads the library on the first call, once, from any thread. When it is missing the table
// stays empty and the first caller's log gets one line saying so (no sound).
[[nodiscard]] const MixerApi& Mixer(Log* log);

}  // namespace engine
