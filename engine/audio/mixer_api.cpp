/*
 * Fills one table of mixer functions for the whole process. Depending on the build, the addresses
 * come from the linker or are looked up by name in a library opened at run time. Both builds
 * define Load with the same signature, so Mixer needs no condition of its own: it runs Load once
 * and hands every caller the same table.
 */
#include "engine/audio/mixer_api.h"

#include <mutex>
#include <utility>

#include "engine/platform/shared_library.h"

namespace engine {

namespace {

#if SPINSIGHT_STATIC_LIBS

MixerApi Load(Log*) {
  MixerApi api;
#define SPINSIGHT_MIXER_LINKED(name) api.name = &::Mix_##name;
  SPINSIGHT_MIXER_FUNCTIONS(SPINSIGHT_MIXER_LINKED)
#undef SPINSIGHT_MIXER_LINKED
  api.isLoaded = true;
  return api;
}

#else

// Every 2.x release keeps this soname.
constexpr const char* kSoname = "libSDL2_mixer-2.0.so.0";

MixerApi Load(Log* log) {
  MixerApi api;
  std::string why;
  const auto missing = [&](std::string text) {
    api.missing = std::move(text);
    ReportMissingLibrary(log, "audio: " + api.missing + "; no sound, the game plays silently");
    return api;
  };
  void* library = OpenSharedLibrary(kSoname, why);
  if (!library) return missing(std::string(kSoname) + " is missing (" + why + ")");
  // Filled apart from api, so that a symbol not found part way through returns the empty table and
  // not a half-filled one.
  MixerApi found;
#define SPINSIGHT_MIXER_FIND(name)                                                         \
  found.name = reinterpret_cast<decltype(found.name)>(                                     \
      FindSharedSymbol(library, "Mix_" #name, why));                                       \
  if (!found.name) return missing(std::string(kSoname) + " lacks Mix_" #name " (" + why + ")");
  SPINSIGHT_MIXER_FUNCTIONS(SPINSIGHT_MIXER_FIND)
#undef SPINSIGHT_MIXER_FIND
  found.isLoaded = true;
  return found;
}

#endif

}  // namespace

const MixerApi& Mixer(Log* log) {
  static MixerApi api;
  static std::once_flag once;
  std::call_once(once, [log] { api = Load(log); });
  return api;
}

}  // namespace engine
