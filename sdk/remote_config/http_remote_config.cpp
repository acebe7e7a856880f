/*
 * Fetches a set of key-to-text values from a web address or a file and serves them over built-in
 * defaults. FetchAsync picks the source, and each fetch it starts ends in FinishFetch, which
 * records the outcome and parks good values in fetched_. They stay invisible to readers until
 * ActivateAsync moves them to active_ and saves them, and the constructor loads that saved set on
 * the next run. Fetch time and throttling live in info_ and are not saved. Poll must be called
 * regularly when the object made its own HTTP client.
 */
#include "sdk/remote_config/http_remote_config.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <nlohmann/json.hpp>

#include "engine/assets/resource_loader.h"
#include "engine/core/context.h"
#include "engine/core/json_text.h"
#include "engine/platform/data_folder.h"
#include "engine/platform/http_client.h"
#include "engine/platform/log.h"
#include "engine/platform/settings.h"

namespace sdk {

namespace {

constexpr const char* kBundledConfig = "config/remote_config.json";
constexpr const char* kActiveFile = "remote_config_active.json";
constexpr double kDefaultThrottleSeconds = 60;
// A server may ask for any wait; a day is the most we honour (and the most the clock's
// nanosecond count could take without overflowing is far less than what a header can say).
constexpr double kMaxThrottleSeconds = 24 * 60 * 60;
// A configuration is a handful of keys; a larger answer is refused rather than parsed.
constexpr std::size_t kMaxConfigBytes = std::size_t{1} << 20;

bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
  return text.size() >= prefix.size() &&
         std::equal(prefix.begin(), prefix.end(), text.begin(), [](char a, char b) {
           return std::tolower(static_cast<unsigned char>(a)) ==
                  std::tolower(static_cast<unsigned char>(b));
         });
}

// A JSON object of keys to texts; other values are taken as their JSON text.
bool ParseValues(const std::string& body, std::map<std::string, std::string>& out,
                 std::string& why) {
  engine::JsonReadError failure;
  const auto doc = engine::ReadJson(body, &failure);
  if (!doc) {
    why = "the answer is not usable JSON: " + failure.Reason();
    return false;
  }
  if (!doc->is_object()) {
    why = "the answer is not a JSON object";
    return false;
  }
  // Cleared only once the body is known to be an object, so a failure leaves `out` untouched. For
  // example {"a": 3, "b": true, "c": null} gives "3", "true" and "".
  out.clear();
  for (const auto& [key, value] : doc->items()) {
    if (value.is_string())
      out[key] = value.get<std::string>();
    else if (value.is_null())
      out[key] = "";
    else
      out[key] = value.dump();
  }
  return true;
}

TaskError ServiceError(std::string message, std::string code) {
  return {std::move(message), std::move(code), true};
}

}  // namespace

HttpRemoteConfig::HttpRemoteConfig(engine::EngineContext& context,
                                   std::weak_ptr<Dispatcher> dispatcher, WallClock wallClock)
    : context_(context), dispatcher_(std::move(dispatcher)), wallClock_(std::move(wallClock)) {
  if (!context_.dataFolder) return;
  const auto saved = context_.dataFolder->ReadFile(kActiveFile);
  std::string why;
  // A missing file is normal on a first run and logs nothing. After a parse failure active_ is
  // still empty, so the defaults apply.
  if (saved && !ParseValues(*saved, active_, why) && context_.log)
    context_.log->Error("remote config: the saved values are unreadable and were dropped");
}

// Defined here because destroying ownHttp_ needs the full HttpClient type, which the header only
// declares.
HttpRemoteConfig::~HttpRemoteConfig() = default;

std::chrono::system_clock::time_point HttpRemoteConfig::WallNow() const {
  return wallClock_ ? wallClock_() : std::chrono::system_clock::now();
}

ServiceTask<> HttpRemoteConfig::SetDefaultsAsync(std::map<std::string, std::string> defaults) {
  // Replaces the whole set; keys from an earlier call are not merged in.
  defaults_ = std::move(defaults);
  auto task = ServiceTask<>::Start(dispatcher_);
  task.SetResult();
  return task;
}

ServiceTask<> HttpRemoteConfig::FetchAsync(std::chrono::seconds cacheExpiry) {
  // Callers that arrive during a fetch share its task, whatever expiry they ask for.
  if (isFetching_) return fetchTask_;
  auto task = ServiceTask<>::Start(dispatcher_);
  const auto now = WallNow();
  // Tested before the cache, so during the wait even a call that fresh values could satisfy is
  // faulted.
  if (info_.lastFetchStatus == LastFetchStatus::Failure &&
      info_.lastFetchFailureReason == FetchFailureReason::Throttled &&
      now < info_.throttledEndTime) {
    task.SetFaulted({ServiceError("fetch throttled", "Throttled")});
    return task;
  }
  // A zero fetch time means nothing has been fetched yet. With an expiry of 3600 s, values fetched
  // 600 s ago complete the task at once; an expiry of 0 skips this and fetches.
  if (cacheExpiry.count() > 0 && info_.fetchTime.time_since_epoch().count() != 0 &&
      now - info_.fetchTime < cacheExpiry) {
    info_.lastFetchStatus = LastFetchStatus::Success;
    info_.lastFetchFailureReason = FetchFailureReason::None;
    task.SetResult();
    return task;
  }

  // Set before any source is tried, because a file source calls FinishFetch within this very call,
  // and that completes the task held here.
  fetchTask_ = task;
  isFetching_ = true;
  info_.lastFetchStatus = LastFetchStatus::Pending;
  info_.lastFetchFailureReason = FetchFailureReason::None;

  const std::string source =
      context_.settings ? context_.settings->GetString("remote_config_url") : std::string();
  if (StartsWithNoCase(source, "http:") || StartsWithNoCase(source, "https:")) {
    engine::HttpClient* http = context_.http;
    if (!http) {
      // Kept for later fetches too, as the request outlives this call and Poll has to drive it.
      if (!ownHttp_) ownHttp_ = std::make_unique<engine::HttpClient>(context_.log);
      http = ownHttp_.get();
    }
    engine::HttpOptions options;
    options.maxBytes = kMaxConfigBytes;
    http->Get(source, [this, alive = std::weak_ptr<int>(lifetime_)](const engine::HttpResponse& r) {
      // Must come before any use of `this`. lifetime_ is the last member and so is destroyed
      // first, which makes the check hold even while the other members are being torn down.
      if (alive.expired()) return;
      if (r.status == 429) {
        // Retry-After may be a date as well as a number of seconds, so the current Unix time is
        // passed to turn it into a wait.
        const auto unixNow = std::chrono::system_clock::to_time_t(WallNow());
        FinishFetch(std::nullopt, "throttled",
                    r.RetryAfterSeconds(static_cast<std::int64_t>(unixNow))
                        .value_or(kDefaultThrottleSeconds));
      } else if (r.IsSuccess()) {
        FinishFetch(r.body, {}, std::nullopt);
      } else {
        FinishFetch(std::nullopt, std::string(engine::HttpErrorName(r.error)), std::nullopt);
      }
    }, options);
    return task;
  }
  if (source.find("://") != std::string::npos) {
    FinishFetch(std::nullopt, "unsupported address", std::nullopt);
    return task;
  }
  std::string body;
  bool isRead = false;
  if (source.empty() || std::filesystem::path(source).is_relative()) {
    if (context_.resources) isRead = context_.resources->ReadText(source.empty() ? kBundledConfig : source, body);
  } else if (auto text = engine::ReadWholeFile(source, context_.log)) {
    body = std::move(*text);
    isRead = true;
  }
  if (isRead)
    FinishFetch(body, {}, std::nullopt);
  else
    FinishFetch(std::nullopt, "the configuration file cannot be read", std::nullopt);
  return task;
}

void HttpRemoteConfig::FinishFetch(const std::optional<std::string>& body,
                                   const std::string& failure,
                                   std::optional<double> retryAfterSeconds) {
  // The flag and stored task are cleared before the outcome is set, so a fetch begun in response
  // starts anew instead of getting this finished task. Failures leave fetched_, active_ and the
  // fetch time alone, so earlier values remain usable.
  isFetching_ = false;
  ServiceTask<> task = fetchTask_;
  fetchTask_ = {};
  if (retryAfterSeconds) {
    info_.lastFetchStatus = LastFetchStatus::Failure;
    info_.lastFetchFailureReason = FetchFailureReason::Throttled;
    // clamp would let a NaN through, and converting that or a huge value to clock ticks is
    // undefined. So -5 becomes 0, while 1e12 and infinity become 86400.
    const double seconds = std::isfinite(*retryAfterSeconds)
                               ? std::clamp(*retryAfterSeconds, 0.0, kMaxThrottleSeconds)
                               : kMaxThrottleSeconds;
    info_.throttledEndTime =
        WallNow() + std::chrono::duration_cast<std::chrono::system_clock::duration>(
                        std::chrono::duration<double>(seconds));
    if (context_.log) context_.log->Info("remote config: the server throttles fetches");
    task.SetFaulted({ServiceError("fetch throttled", "Throttled")});
    return;
  }
  std::string why = failure;
  std::map<std::string, std::string> values;
  if (body && ParseValues(*body, values, why)) {
    fetched_ = std::move(values);
    info_.lastFetchStatus = LastFetchStatus::Success;
    info_.lastFetchFailureReason = FetchFailureReason::None;
    info_.fetchTime = WallNow();
    task.SetResult();
    return;
  }
  info_.lastFetchStatus = LastFetchStatus::Failure;
  info_.lastFetchFailureReason = FetchFailureReason::Error;
  if (context_.log) context_.log->Error("remote config: fetch failed (" + why + ")");
  task.SetFaulted({ServiceError("fetch failed: " + why, "FetchFailed")});
}

ServiceTask<bool> HttpRemoteConfig::ActivateAsync() {
  auto task = ServiceTask<bool>::Start(dispatcher_);
  bool isChanged = false;
  if (fetched_) {
    // Compared before the move empties fetched_. The reset makes a second activation without a new
    // fetch report false, and identical values cause no write.
    isChanged = *fetched_ != active_;
    active_ = std::move(*fetched_);
    fetched_.reset();
    if (isChanged) SaveActive();
  }
  task.SetResult(isChanged);
  return task;
}

void HttpRemoteConfig::SaveActive() const {
  if (!context_.dataFolder) return;
  nlohmann::json doc = nlohmann::json::object();
  for (const auto& [key, value] : active_) doc[key] = value;
  // A failed write is only logged; the values stay active for this run.
  if (!context_.dataFolder->WriteFile(kActiveFile, doc.dump(2)) && context_.log)
    context_.log->Error("remote config: the active values could not be saved");
}

std::vector<std::string> HttpRemoteConfig::Keys() const {
  // The map serves as a sorted set: defaults a and b with active b and c give a, b, c.
  std::map<std::string, bool> keys;
  for (const auto& [key, value] : defaults_) keys[key] = true;
  for (const auto& [key, value] : active_) keys[key] = true;
  std::vector<std::string> out;
  out.reserve(keys.size());
  for (const auto& [key, unused] : keys) out.push_back(key);
  return out;
}

std::string HttpRemoteConfig::GetString(std::string_view key) const {
  const std::string k(key);
  // An active value wins even when empty, so a null from the server hides the default. An unknown
  // key also gives an empty text.
  if (auto it = active_.find(k); it != active_.end()) return it->second;
  if (auto it = defaults_.find(k); it != defaults_.end()) return it->second;
  return {};
}

void HttpRemoteConfig::Poll(double /*now*/) {
  // Only the client made here is driven; one supplied by the context is not polled from this
  // object.
  if (ownHttp_) ownHttp_->Poll();
}

}  // namespace sdk
