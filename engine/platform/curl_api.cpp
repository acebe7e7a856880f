/*
 * Fills a table of libcurl function pointers once per process, either from linked symbols or by
 * opening the shared library, and then starts libcurl. Curl hands out the same table to every
 * caller; isLoaded tells whether its pointers may be called.
 */
#include "engine/platform/curl_api.h"

#include <mutex>

#include "engine/platform/shared_library.h"

namespace engine {

namespace {

#if SPINSIGHT_STATIC_LIBS

CurlApi Find(Log*) {
  CurlApi api;
#define SPINSIGHT_CURL_LINKED(name) api.name = &::curl_##name;
  SPINSIGHT_CURL_FUNCTIONS(SPINSIGHT_CURL_LINKED)
#undef SPINSIGHT_CURL_LINKED
  api.isLoaded = true;
  return api;
}

#else

// Its ABI has kept this soname since 2006.
constexpr const char* kSoname = "libcurl.so.4";

CurlApi Find(Log* log) {
  CurlApi api;
  std::string why;
  void* library = OpenSharedLibrary(kSoname, why);
  const auto missing = [&](std::string text) {
    api.missing = std::move(text);
    ReportMissingLibrary(log, "http: " + api.missing + "; no network, every request fails");
    return api;
  };
  if (!library) return missing(std::string(kSoname) + " is missing (" + why + ")");
  // Filled apart from api, so that a symbol missing halfway returns a table without pointers
  // instead of a half-filled one.
  CurlApi found;
#define SPINSIGHT_CURL_FIND(name)                                                          \
  found.name = reinterpret_cast<decltype(found.name)>(                                     \
      FindSharedSymbol(library, "curl_" #name, why));                                      \
  if (!found.name) return missing(std::string(kSoname) + " lacks curl_" #name " (" + why + ")");
  SPINSIGHT_CURL_FUNCTIONS(SPINSIGHT_CURL_FIND)
#undef SPINSIGHT_CURL_FIND
  found.isLoaded = true;
  return found;
}

#endif

CurlApi Load(Log* log) {
  CurlApi api = Find(log);
  // global_init has to succeed before other curl functions are used. On failure the table is
  // emptied again, so isLoaded is false.
  if (api.isLoaded && api.global_init(CURL_GLOBAL_DEFAULT) != CURLE_OK) {
    api = CurlApi{};
    api.missing = "libcurl would not start";
    ReportMissingLibrary(log, "http: " + api.missing + "; no network, every request fails");
  }
  return api;
}

}  // namespace

const CurlApi& Curl(Log* log) {
  static CurlApi api;
  static std::once_flag once;
  // Threads arriving during the load wait for it. A failed load is kept as well and not tried
  // again.
  std::call_once(once, [log] { api = Load(log); });
  return api;
}

}  // namespace engine
