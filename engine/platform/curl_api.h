#pragma once
#include <curl/curl.h>

#include <string>

namespace engine {

class Log;

// The libcurl functions the HTTP client calls, without their "curl_" prefix. The library is
// opened on the first request rather than linked, since loading it costs start time.
#define SPINSIGHT_CURL_FUNCTIONS(X) \
  X(global_init)                    \
  X(multi_init)                     \
  X(multi_cleanup)                  \
  X(multi_add_handle)               \
  X(multi_remove_handle)            \
  X(multi_perform)                  \
  X(multi_info_read)                \
  X(multi_poll)                     \
  X(easy_init)                      \
  X(easy_cleanup)                   \
  X(easy_setopt)                    \
  X(easy_getinfo)                   \
  X(easy_strerror)

struct CurlApi {
#define SPINSIGHT_CURL_MEMBER(name) decltype(&::curl_##name) name = nullptr;
  SPINSIGHT_CURL_FUNCTIONS(SPINSIGHT_CURL_MEMBER)
#undef SPINSIGHT_CURL_MEMBER
  bool isLoaded = false;
  std::string missing;  // why not, when not loaded: the library and what it said
};

// Loads the library and starts it on the first call, once, from any thread. When it is
// missing the table stays empty and the first caller's log gets one line saying so (no
// network).
[[nodiscard]] const CurlApi& Curl(Log* log);

}  // namespace engine
