#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace engine {

class Log;

struct HttpOptions {
  double connectTimeoutSeconds = 10;
  double totalTimeoutSeconds = 60;
  // A transfer slower than lowSpeedBytes a second for lowSpeedSeconds is a timeout.
  long lowSpeedBytes = 1;
  double lowSpeedSeconds = 20;
  std::size_t maxBytes = std::size_t{64} << 20;
  int maxRedirects = 5;
};

enum class HttpError {
  None,              // a 2xx answer
  BadUrl,            // not an http(s) address, or not parsable
  Refused,           // nobody listens there
  Timeout,           // connect, total or low-speed
  TooLarge,          // the body passed maxBytes
  CutOff,            // the connection ended inside the answer
  TooManyRedirects,
  HttpStatus,        // an answer outside 2xx; status and body are kept
  Network,           // anything else: name lookup, TLS, ...
};

[[nodiscard]] std::string_view HttpErrorName(HttpError error) noexcept;

struct HttpResponse {
  HttpError error = HttpError::None;
  long status = 0;
  // Header names in lower case, in the order received (of the last answer after redirects).
  std::vector<std::pair<std::string, std::string>> listHeader;
  std::string body;
  std::string errorText;  // empty on success
  std::string url;        // the address finally answered

  [[nodiscard]] bool IsSuccess() const noexcept { return error == HttpError::None; }
  // The first header of that name (any case), or nothing.
  [[nodiscard]] std::optional<std::string> Header(std::string_view name) const;
  // Retry-After in seconds (a number of seconds, or an HTTP date relative to `nowUnix`).
  [[nodiscard]] std::optional<double> RetryAfterSeconds(std::int64_t nowUnix) const;
};

// HTTP GET into memory, driven from the frame loop: Poll() moves every transfer on without
// blocking and runs the completion handlers of those that ended. Only http and https, also
// on redirects; certificates are checked. Main thread only.
class HttpClient {
 public:
  using Handler = std::function<void(const HttpResponse&)>;

  // Refers to one request; stays valid after the client finishes with it.
  class Request {
   public:
    Request() = default;
    [[nodiscard]] bool IsValid() const noexcept { return state_ != nullptr; }
    [[nodiscard]] bool IsDone() const noexcept;
    // The answer once done; an empty response before.
    [[nodiscard]] const HttpResponse& Response() const noexcept;

   private:
    friend class HttpClient;
    struct State;
    explicit Request(std::shared_ptr<State> state) : state_(std::move(state)) {}
    std::shared_ptr<State> state_;
  };

  explicit HttpClient(Log* log = nullptr);
  HttpClient(const HttpClient&) = delete;
  HttpClient& operator=(const HttpClient&) = delete;
  ~HttpClient();

  // Starts a GET. A refused address ends at once (done, error BadUrl, one log line); its
  // handler still runs from the next Poll(), never inside this call.
  Request Get(std::string url, Handler onDone = {}, HttpOptions options = {});
  // Stops a transfer; its handler does not run.
  void Cancel(const Request& request);
  void Poll();
  [[nodiscard]] std::size_t ActiveCount() const noexcept;
  // True while a transfer is under way, its handler still to come.
  [[nodiscard]] bool IsInFlight() const noexcept { return ActiveCount() > 0; }
  // Sleeps until a transfer in flight has something to do, at most `seconds` of real time.
  void WaitForActivity(double seconds);

  // True for http:// and https:// addresses with a host.
  [[nodiscard]] static bool IsAllowedUrl(std::string_view url);

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace engine
