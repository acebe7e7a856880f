/*
 * Fills one process-wide table of FFmpeg function pointers, either from symbols linked into the
 * program or, in the other build, from shared libraries opened at run time. Whichever Load was
 * compiled runs once, and later callers get the same table, even after a failed load. Both builds
 * expand the header's function list, so its entries decide what is looked up. Callers check
 * isLoaded before using a pointer.
 */
#include "engine/video/ffmpeg_api.h"

#include <mutex>
#include <utility>

#include "engine/platform/shared_library.h"

namespace engine {

namespace {

#if SPINSIGHT_STATIC_LIBS

FfmpegApi Load(Log*) {
  FfmpegApi api;
#define SPINSIGHT_FFMPEG_LINKED(library, name) api.name = &::name;
  SPINSIGHT_FFMPEG_FUNCTIONS(SPINSIGHT_FFMPEG_LINKED)
#undef SPINSIGHT_FFMPEG_LINKED
  api.isLoaded = true;
  return api;
}

#else

FfmpegApi Load(Log* log) {
  FfmpegApi api;
  const auto missing = [&](std::string text) {
    api.missing = std::move(text);
    ReportMissingLibrary(log, "video: " + api.missing + "; no video will play");
    return api;
  };
  // The function list names its library by these variables, so they must keep the names used
  // there.
  void* avutil = nullptr;
  void* avcodec = nullptr;
  void* avformat = nullptr;
  void* swscale = nullptr;
  // The sonames of the versions the headers describe, so that the table matches their layout.
  const std::pair<void**, std::string> sonames[] = {
      {&avutil, "libavutil.so." AV_STRINGIFY(LIBAVUTIL_VERSION_MAJOR)},
      {&avcodec, "libavcodec.so." AV_STRINGIFY(LIBAVCODEC_VERSION_MAJOR)},
      {&avformat, "libavformat.so." AV_STRINGIFY(LIBAVFORMAT_VERSION_MAJOR)},
      {&swscale, "libswscale.so." AV_STRINGIFY(LIBSWSCALE_VERSION_MAJOR)},
  };
  std::string why;
  for (const auto& [handle, soname] : sonames) {
    *handle = OpenSharedLibrary(soname, why);
    if (!*handle) return missing(soname + " is missing (" + why + ")");
  }
  // Symbols go into a second table, so a failure halfway returns api, whose pointers are all still
  // null.
  FfmpegApi found;
#define SPINSIGHT_FFMPEG_FIND(library, name)                                  \
  found.name = reinterpret_cast<decltype(found.name)>(                        \
      FindSharedSymbol(library, #name, why));                                 \
  if (!found.name) return missing("lib" #library " lacks " #name " (" + why + ")");
  SPINSIGHT_FFMPEG_FUNCTIONS(SPINSIGHT_FFMPEG_FIND)
#undef SPINSIGHT_FFMPEG_FIND
  found.isLoaded = true;
  return found;
}

#endif

}  // namespace

const FfmpegApi& Ffmpeg(Log* log) {
  static FfmpegApi api;
  static std::once_flag once;
  std::call_once(once, [log] { api = Load(log); });
  return api;
}

}  // namespace engine
