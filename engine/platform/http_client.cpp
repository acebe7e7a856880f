/*
 * Runs HTTP downloads side by side on one curl multi handle, without threads of its own. Get sets
 * up a transfer and returns a Request that shares its State with the client; curl's callbacks fill
 * that State while Poll drives the transfers. Poll also turns curl's results into an HttpError and
 * runs the handlers, so nothing advances or completes unless it is called regularly.
 * WaitForActivity only sleeps until there is something for Poll to do.
 */
#include "engine/platform/http_client.h"

#include <curl/curl.h>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <ctime>
#include <map>
#include <mutex>

#include "engine/platform/http_text.h"
#include "engine/platform/log.h"

#ifndef SPINSIGHT_VERSION
// Must be a string literal, as it is joined to the user agent text at compile time.
#define SPINSIGHT_VERSION "0"
#endif

namespace engine {

namespace {

using http_text::Lower;
using http_text::SchemeOf;
using http_text::Trim;

// Whole milliseconds; none (0, which curl reads as "no limit") for zero, negative or NaN, and
// at most a year, so that a huge setting cannot overflow the conversion.
long Milliseconds(double seconds) {
  constexpr double kYear = 365.0 * 24 * 3600;
  // NaN fails the comparison and gives 0. Adding 0.5 rounds to the nearest: 0.0126 s becomes 13.1
  // and is cut to 13.
  return seconds > 0 ? static_cast<long>(std::min(seconds, kYear) * 1000.0 + 0.5) : 0L;
}

}  // namespace

// Shared by the Request copies and the client. Curl holds raw pointers to it and to errorBuffer,
// so it must outlive the easy handle; the entry in active sees to that.
struct HttpClient::Request::State {
  HttpResponse response;
  Handler handler;
  std::size_t maxBytes = 0;
  bool isDone = false;
  bool isTooLarge = false;
  bool isCancelled = false;
  // Set only while the transfer is in active; null before it starts and after it ends.
  CURL* easy = nullptr;
  char errorBuffer[CURL_ERROR_SIZE] = {};
};

bool HttpClient::Request::IsDone() const noexcept { return state_ && state_->isDone; }

// Until the request is done this gives an empty response, so callers do not see a body that is
// still growing.
const HttpResponse& HttpClient::Request::Response() const noexcept {
  static const HttpResponse empty;
  return state_ && state_->isDone ? state_->response : empty;
}

struct HttpClient::Impl {
  using State = Request::State;
  Log* log = nullptr;
  CURLM* multi = nullptr;
  std::map<CURL*, std::shared_ptr<State>> active;
  std::vector<std::shared_ptr<State>> finished;  // ended outside curl, handlers still to run

  static size_t Write(char* data, size_t size, size_t count, void* user) {
    auto* state = static_cast<State*>(user);
    const size_t bytes = size * count;
    // The declared-size cap does not see chunked bodies, so count here too.
    if (state->response.body.size() + bytes > state->maxBytes) {
      // Returning fewer bytes than offered makes curl stop with CURLE_WRITE_ERROR; the flag lets
      // Poll tell this from a real write error. With maxBytes 1000 and 900 stored, a block of 100
      // still fits and one of 200 does not.
      state->isTooLarge = true;
      return 0;
    }
    state->response.body.append(data, bytes);
    return bytes;
  }

  // Curl calls this once per header line. The split is at the first colon, so a value such as
  // "10:20" keeps its own; a line without a colon, like the blank one ending the headers, is
  // skipped.
  static size_t Header(char* data, size_t size, size_t count, void* user) {
    auto* state = static_cast<State*>(user);
    const size_t bytes = size * count;
    const std::string_view line(data, bytes);
    if (line.rfind("HTTP/", 0) == 0) {
      state->response.listHeader.clear();  // a new answer (after a redirect)
    } else if (const auto colon = line.find(':'); colon != std::string_view::npos) {
      state->response.listHeader.emplace_back(Lower(Trim(line.substr(0, colon))),
                                              std::string(Trim(line.substr(colon + 1))));
    }
    return bytes;
  }
};

HttpClient::HttpClient(Log* log) : impl_(std::make_unique<Impl>()) {
  static std::once_flag once;
  // Curl's global setup has to come before its other calls and is shared by all clients, so it
  // runs once per process.
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
  impl_->log = log;
  impl_->multi = curl_multi_init();
  // The client stays usable without the engine: Get then reports each request as failed and Poll
  // skips curl.
  if (!impl_->multi && log) log->Error("http: cannot start the transfer engine");
}

// Easy handles must leave the multi handle before either is freed. A Request may outlive the
// client, so its State drops the freed handle. Handlers of unfinished transfers do not run.
HttpClient::~HttpClient() {
  for (auto& [easy, state] : impl_->active) {
    curl_multi_remove_handle(impl_->multi, easy);
    curl_easy_cleanup(easy);
    state->easy = nullptr;
  }
  if (impl_->multi) curl_multi_cleanup(impl_->multi);
}

HttpClient::Request HttpClient::Get(std::string url, Handler onDone, HttpOptions options) {
  auto state = std::make_shared<Request::State>();
  state->handler = std::move(onDone);
  state->maxBytes = options.maxBytes;
  state->response.url = url;

  // Ends the request at once but leaves the handler to the next Poll, so it does not run before
  // the caller has the Request in hand.
  const auto failNow = [&](HttpError error, std::string text) {
    state->response.error = error;
    state->response.errorText = std::move(text);
    state->isDone = true;
    if (impl_->log) impl_->log->Error("http: " + state->response.errorText);
    impl_->finished.push_back(state);
    return Request(state);
  };
  if (!IsAllowedUrl(url)) {
    const std::string scheme = SchemeOf(url);
    return failNow(HttpError::BadUrl, scheme.empty() || scheme == "http" || scheme == "https"
                                          ? "refused a malformed address"
                                          : "refused an address with scheme '" + scheme + "'");
  }
  CURL* easy = impl_->multi ? curl_easy_init() : nullptr;
  if (!easy) return failNow(HttpError::Network, "cannot start a transfer");

  // Curl copies this string, so url need not outlive the call.
  curl_easy_setopt(easy, CURLOPT_URL, url.c_str());
  curl_easy_setopt(easy, CURLOPT_PRIVATE, state.get());
  curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, state->errorBuffer);
  curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &Impl::Write);
  curl_easy_setopt(easy, CURLOPT_WRITEDATA, state.get());
  curl_easy_setopt(easy, CURLOPT_HEADERFUNCTION, &Impl::Header);
  curl_easy_setopt(easy, CURLOPT_HEADERDATA, state.get());
  curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 1L);
  curl_easy_setopt(easy, CURLOPT_MAXREDIRS, static_cast<long>(options.maxRedirects));
#if LIBCURL_VERSION_NUM >= 0x075500
  // IsAllowedUrl sees only the first address; the redirect setting holds each later hop to the
  // same schemes. The branch for older libcurl must allow the same ones.
  curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
#else
  curl_easy_setopt(easy, CURLOPT_PROTOCOLS, static_cast<long>(CURLPROTO_HTTP | CURLPROTO_HTTPS));
  curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS,
                   static_cast<long>(CURLPROTO_HTTP | CURLPROTO_HTTPS));
#endif
  curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, Milliseconds(options.connectTimeoutSeconds));
  curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, Milliseconds(options.totalTimeoutSeconds));
  curl_easy_setopt(easy, CURLOPT_LOW_SPEED_LIMIT, options.lowSpeedBytes);
  // Curl takes whole seconds here and reads 0 as off, hence at least 1: 0.4 s becomes 1, 2.9 s
  // becomes 2.
  curl_easy_setopt(easy, CURLOPT_LOW_SPEED_TIME,
                   std::max(1L, Milliseconds(options.lowSpeedSeconds) / 1000));
  // Stops early when the server declares a larger body; Write counts what really arrives.
  curl_easy_setopt(easy, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(options.maxBytes));
  curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(easy, CURLOPT_SSL_VERIFYPEER, 1L);
  // 2 asks that the certificate's name match the host.
  curl_easy_setopt(easy, CURLOPT_SSL_VERIFYHOST, 2L);
  curl_easy_setopt(easy, CURLOPT_USERAGENT, "Spinsight/" SPINSIGHT_VERSION);

  if (curl_multi_add_handle(impl_->multi, easy) != CURLM_OK) {
    curl_easy_cleanup(easy);
    return failNow(HttpError::Network, "cannot start a transfer");
  }
  state->easy = easy;
  impl_->active.emplace(easy, state);
  return Request(state);
}

void HttpClient::Cancel(const Request& request) {
  auto& state = request.state_;
  // A request that has already ended keeps its result.
  if (!state || state->isDone) return;
  state->isCancelled = true;
  state->isDone = true;
  // Releases whatever the handler captured; it will not be called.
  state->handler = nullptr;
  state->response.error = HttpError::Network;
  state->response.errorText = "cancelled";
  if (CURL* easy = state->easy) {
    curl_multi_remove_handle(impl_->multi, easy);
    curl_easy_cleanup(easy);
    state->easy = nullptr;
    // The caller's Request still holds the State, so it survives the loss of this entry.
    impl_->active.erase(easy);
  }
}

void HttpClient::Poll() {
  // Taken out first, so that a request refused while the handlers run below waits for the next
  // Poll.
  std::vector<std::shared_ptr<Request::State>> ended = std::move(impl_->finished);
  impl_->finished.clear();
  if (impl_->multi && !impl_->active.empty()) {
    int running = 0;
    curl_multi_perform(impl_->multi, &running);
    int left = 0;
    while (CURLMsg* msg = curl_multi_info_read(impl_->multi, &left)) {
      if (msg->msg != CURLMSG_DONE) continue;
      // Both values are copied now because msg is no longer valid once the handle is removed.
      CURL* easy = msg->easy_handle;
      const CURLcode code = msg->data.result;
      auto it = impl_->active.find(easy);
      if (it == impl_->active.end()) continue;
      // Keeps the State alive past the erase below.
      auto state = it->second;
      impl_->active.erase(it);
      HttpResponse& r = state->response;
      curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &r.status);
      if (char* finalUrl = nullptr;
          curl_easy_getinfo(easy, CURLINFO_EFFECTIVE_URL, &finalUrl) == CURLE_OK && finalUrl)
        r.url = finalUrl;
      switch (code) {
        case CURLE_OK:
          // Curl reports success for any complete answer, whatever its status: 204 gives None, 404
          // gives HttpStatus.
          r.error = r.status >= 200 && r.status < 300 ? HttpError::None : HttpError::HttpStatus;
          break;
        case CURLE_COULDNT_CONNECT: r.error = HttpError::Refused; break;
        case CURLE_OPERATION_TIMEDOUT: r.error = HttpError::Timeout; break;
        case CURLE_FILESIZE_EXCEEDED: r.error = HttpError::TooLarge; break;
        case CURLE_WRITE_ERROR:
          r.error = state->isTooLarge ? HttpError::TooLarge : HttpError::Network;
          break;
        case CURLE_PARTIAL_FILE:
        case CURLE_RECV_ERROR:
        case CURLE_GOT_NOTHING: r.error = HttpError::CutOff; break;
        case CURLE_TOO_MANY_REDIRECTS: r.error = HttpError::TooManyRedirects; break;
        case CURLE_UNSUPPORTED_PROTOCOL:
        case CURLE_URL_MALFORMAT: r.error = HttpError::BadUrl; break;
        default: r.error = HttpError::Network; break;
      }
      // A body over the limit is dropped whole; after other errors the part that arrived stays.
      // For the text, curl's detailed message is preferred and its general one used when the
      // buffer is empty.
      if (r.error == HttpError::TooLarge) r.body.clear();
      if (r.error == HttpError::HttpStatus)
        r.errorText = "HTTP " + std::to_string(r.status);
      else if (r.error != HttpError::None)
        r.errorText = state->errorBuffer[0] ? state->errorBuffer : curl_easy_strerror(code);
      curl_multi_remove_handle(impl_->multi, easy);
      curl_easy_cleanup(easy);
      state->easy = nullptr;
      state->isDone = true;
      ended.push_back(std::move(state));
    }
  }
  // Outside the transfer loop, so a handler may start or cancel requests.
  for (auto& state : ended) {
    if (state->isCancelled) continue;
    // Moved into a local, so what the handler captured is released right after its call.
    if (auto handler = std::move(state->handler)) handler(state->response);
  }
}

// Counts transfers inside curl only; a request refused by Get is not included, though its handler
// still waits for Poll.
std::size_t HttpClient::ActiveCount() const noexcept { return impl_->active.size(); }

void HttpClient::WaitForActivity(double seconds) {
  // With no transfer to wait for, curl would sleep the full time, so this returns at once instead.
  if (!impl_->multi || impl_->active.empty()) return;
  // curl wakes earlier when one of its own timeouts is due.
  curl_multi_poll(impl_->multi, nullptr, 0, static_cast<int>(Milliseconds(seconds)), nullptr);
}

}  // namespace engine
