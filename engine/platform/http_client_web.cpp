// The HTTP client in the browser: the page's fetch, with an AbortController for the limits.
// fetch rather than Emscripten's fetch library: it tells the address finally answered (the
// http(s) rule after redirects), streams the body (the size cap stops a chunked answer as it
// passes the cap, not after) and aborts cleanly; the library reports neither the final
// address nor a body in pieces, and brings its own IndexedDB cache we do not want.
//
// What the browser does not show, and how it is mapped:
// - A refused connection, a failed name lookup, TLS and a cross-origin refusal all reject the
//   same way: they are Network (never Refused, which would claim more than is known).
// - There is no connect phase to time: the total limit and the low-speed limit (which counts
//   the wait for the first byte) apply; connectTimeoutSeconds does not.
// - Redirects are the browser's (at most 20; more is a Network error); maxRedirects and the
//   User-Agent cannot be set.
// - A cross-origin answer shows only the headers its server exposes.
#ifdef __EMSCRIPTEN__

#include <emscripten.h>

#include <algorithm>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "engine/platform/http_client.h"
#include "engine/platform/http_text.h"
#include "engine/platform/log.h"

namespace engine {

// The JavaScript side names the outcome by HttpError's number.
static_assert(static_cast<int>(HttpError::None) == 0 && static_cast<int>(HttpError::BadUrl) == 1 &&
              static_cast<int>(HttpError::Timeout) == 3 &&
              static_cast<int>(HttpError::TooLarge) == 4 &&
              static_cast<int>(HttpError::CutOff) == 5 &&
              static_cast<int>(HttpError::HttpStatus) == 7 &&
              static_cast<int>(HttpError::Network) == 8);

namespace {

// Starts transfer `id`; the page calls spinsight_http_reserve for each text of the answer
// and spinsight_http_done once at its end, between two frames.
// clang-format off
EM_JS(void, spinsight_http_start, (int id, const char* url, double totalMs,
                                   double lowSpeedBytes, double lowSpeedMs, double maxBytes), {
  var transfers = Module["spinsightHttp"] || (Module["spinsightHttp"] = {});
  var address = UTF8ToString(url);
  var controller = new AbortController();
  var entry = { controller: controller, kind: 0, text: "" };
  transfers[id] = entry;
  var timers = [];
  var received = 0;
  // Ends the transfer with `kind` (HttpError"s number) unless it ended or was cancelled.
  function finish(kind, status, finalUrl, headers, body, text) {
    if (transfers[id] !== entry) return;
    delete transfers[id];
    timers.forEach(function(t) { clearTimeout(t); clearInterval(t); });
    var encoder = new TextEncoder();
    var parts = [body || new Uint8Array(0), encoder.encode(finalUrl), encoder.encode(headers),
                 encoder.encode(text)];
    for (var which = 0; which < parts.length; ++which) {
      var at = _spinsight_http_reserve(id, which, parts[which].length);
      if (at) HEAPU8.set(parts[which], at);
    }
    _spinsight_http_done(id, kind, status);
  }
  function stop(kind, text) {
    entry.kind = kind;
    entry.text = text;
    controller.abort();
  }
  if (totalMs > 0)
    timers.push(setTimeout(function() {
      stop(3, "no answer within " + totalMs / 1000 + " s");
    }, totalMs));
  if (lowSpeedMs > 0 && lowSpeedBytes > 0) {
    var counted = 0;
    var slowSince = performance.now();
    timers.push(setInterval(function() {
      var now = performance.now();
      if (received - counted >= lowSpeedBytes) slowSince = now;
      counted = received;
      if (now - slowSince >= lowSpeedMs)
        stop(3, "slower than " + lowSpeedBytes + " bytes a second for " + lowSpeedMs / 1000 + " s");
    }, 1000));
  }
  // What is known of the answer once its headers came.
  var answer = null;
  function failed(error) {
    var status = answer ? answer.status : 0;
    var finalUrl = answer ? answer.url : address;
    var headers = answer ? answer.headers : "";
    if (entry.kind) return finish(entry.kind, status, finalUrl, headers, null, entry.text);
    // The browser tells no reason: refused, name lookup, TLS or cross-origin all look alike.
    if (answer)
      return finish(5, status, finalUrl, headers, null, "the answer ended early: " + error);
    finish(8, 0, address, "", null, "network error (" + error + ")");
  }
  fetch(address, { signal: controller.signal, redirect: "follow", credentials: "omit" })
    .then(function(response) {
      var finalUrl = response.url || address;
      var scheme = finalUrl.slice(0, finalUrl.indexOf(":")).toLowerCase();
      if (scheme !== "http" && scheme !== "https")
        return finish(1, 0, finalUrl, "", null, "refused a redirect to " + finalUrl);
      var headers = "";
      response.headers.forEach(function(value, name) { headers += name + ":" + value + "\n"; });
      answer = { status: response.status, url: finalUrl, headers: headers };
      var declared = Number(response.headers.get("content-length"));
      if (declared > maxBytes) {
        stop(4, "the answer is larger than " + maxBytes + " bytes");
        return finish(4, response.status, finalUrl, headers, null, entry.text);
      }
      var chunks = [];
      var reader = response.body ? response.body.getReader() : null;
      function done() {
        var body = new Uint8Array(received);
        var at = 0;
        chunks.forEach(function(chunk) { body.set(chunk, at); at += chunk.length; });
        var ok = response.status >= 200 && response.status < 300;
        finish(ok ? 0 : 7, response.status, finalUrl, headers, body,
               ok ? "" : "HTTP " + response.status);
      }
      function next() {
        if (!reader) return done();
        return reader.read().then(function(part) {
          if (part.done) return done();
          received += part.value.length;
          // Counted here too: a chunked or compressed answer declares no true length.
          if (received > maxBytes) {
            stop(4, "the answer is larger than " + maxBytes + " bytes");
            return finish(4, response.status, finalUrl, headers, null, entry.text);
          }
          chunks.push(part.value);
          return next();
        });
      }
      return next();
    })
    .catch(failed);
});

EM_JS(void, spinsight_http_abort, (int id), {
  var transfers = Module["spinsightHttp"] || {};
  var entry = transfers[id];
  if (!entry) return;
  delete transfers[id];
  entry.controller.abort();
});
// clang-format on

// Whole milliseconds; 0 (no limit) for zero, negative or NaN, at most a year.
double Milliseconds(double seconds) {
  constexpr double kYear = 365.0 * 24 * 3600;
  return seconds > 0 ? std::min(seconds, kYear) * 1000.0 : 0.0;
}

}  // namespace

namespace {

struct Transfer {
  HttpResponse response;
  HttpClient::Handler handler;
  std::string headers;  // "name:value\n" each, as the page hands them over
  int id = 0;
  bool isDone = false;
  bool isCancelled = false;
};

struct Transfers {
  Log* log = nullptr;
  std::map<int, std::shared_ptr<Transfer>> active;
  std::vector<std::shared_ptr<Transfer>> finished;  // handlers still to run
};

}  // namespace

struct HttpClient::Request::State : Transfer {};

bool HttpClient::Request::IsDone() const noexcept { return state_ && state_->isDone; }

const HttpResponse& HttpClient::Request::Response() const noexcept {
  static const HttpResponse empty;
  return state_ && state_->isDone ? state_->response : empty;
}

struct HttpClient::Impl : Transfers {};

namespace {

// Every client's transfers by id, for the page's calls.
std::map<int, Transfers*>& Owners() {
  static std::map<int, Transfers*> owners;
  return owners;
}
int lastId = 0;

std::shared_ptr<Transfer> Find(int id) {
  const auto owner = Owners().find(id);
  if (owner == Owners().end()) return nullptr;
  const auto it = owner->second->active.find(id);
  return it == owner->second->active.end() ? nullptr : it->second;
}

void ParseHeaders(const std::string& text, HttpResponse& response) {
  std::string_view rest = text;
  while (!rest.empty()) {
    const auto end = rest.find('\n');
    const std::string_view line = rest.substr(0, end);
    rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
    if (const auto colon = line.find(':'); colon != std::string_view::npos)
      response.listHeader.emplace_back(http_text::Lower(http_text::Trim(line.substr(0, colon))),
                                       std::string(http_text::Trim(line.substr(colon + 1))));
  }
}

}  // namespace

extern "C" {

// Room for one text of transfer `id`'s answer (0 body, 1 final address, 2 headers, 3 why).
EMSCRIPTEN_KEEPALIVE char* spinsight_http_reserve(int id, int which, int size) {
  const auto state = Find(id);
  if (!state || size < 0) return nullptr;
  HttpResponse& r = state->response;
  std::string* texts[] = {&r.body, &r.url, &state->headers, &r.errorText};
  if (which < 0 || which >= static_cast<int>(std::size(texts))) return nullptr;
  texts[which]->assign(static_cast<std::size_t>(size), '\0');
  return texts[which]->data();
}

EMSCRIPTEN_KEEPALIVE void spinsight_http_done(int id, int error, int status) {
  const auto state = Find(id);
  if (!state) return;
  Transfers* owner = Owners()[id];
  Owners().erase(id);
  owner->active.erase(id);
  HttpResponse& r = state->response;
  r.error = static_cast<HttpError>(error);
  r.status = status;
  ParseHeaders(state->headers, r);
  state->headers.clear();
  if (r.error == HttpError::TooLarge) r.body.clear();
  state->isDone = true;
  owner->finished.push_back(state);
}

}  // extern "C"

HttpClient::HttpClient(Log* log) : impl_(std::make_unique<Impl>()) { impl_->log = log; }

HttpClient::~HttpClient() {
  for (auto& [id, state] : impl_->active) {
    spinsight_http_abort(id);
    Owners().erase(id);
  }
}

HttpClient::Request HttpClient::Get(std::string url, Handler onDone, HttpOptions options) {
  auto state = std::make_shared<Request::State>();
  state->handler = std::move(onDone);
  state->response.url = url;
  if (!IsAllowedUrl(url)) {
    state->response.error = HttpError::BadUrl;
    state->response.errorText = http_text::RefusalOf(url);
    state->isDone = true;
    if (impl_->log) impl_->log->Error("http: " + state->response.errorText);
    impl_->finished.push_back(state);
    return Request(state);
  }
  state->id = ++lastId;
  impl_->active.emplace(state->id, state);
  Owners()[state->id] = impl_.get();
  spinsight_http_start(state->id, url.c_str(), Milliseconds(options.totalTimeoutSeconds),
                       static_cast<double>(options.lowSpeedBytes),
                       Milliseconds(options.lowSpeedSeconds),
                       static_cast<double>(options.maxBytes));
  return Request(state);
}

void HttpClient::Cancel(const Request& request) {
  auto& state = request.state_;
  if (!state || state->isDone) return;
  state->isCancelled = true;
  state->isDone = true;
  state->handler = nullptr;
  state->response.error = HttpError::Network;
  state->response.errorText = "cancelled";
  if (impl_->active.erase(state->id)) {
    spinsight_http_abort(state->id);
    Owners().erase(state->id);
  }
}

void HttpClient::Poll() {
  // The page moved the transfers on between frames; here only their handlers run, outside
  // any transfer, so a handler may start or cancel requests.
  std::vector<std::shared_ptr<Transfer>> ended = std::move(impl_->finished);
  impl_->finished.clear();
  for (auto& state : ended) {
    if (state->isCancelled) continue;
    if (auto handler = std::move(state->handler)) handler(state->response);
  }
}

std::size_t HttpClient::ActiveCount() const noexcept { return impl_->active.size(); }

// Nothing moves while the frame runs: the page's event loop moves fetches between frames, so
// waiting here would only hold that up. Returns at once.
void HttpClient::WaitForActivity(double) {}

}  // namespace engine

#endif  // __EMSCRIPTEN__
