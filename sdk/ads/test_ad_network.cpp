/*
 * Simulates an ad network on a timed queue: calls change state at once, while their results reach
 * the handlers only from Poll. A full-screen ad unit moves from idle through loading and ready to
 * showing, then back to idle, and one such ad can show at a time. Banners run apart from that,
 * each with its own load, refresh and impression state. LoadAd and the banner loads need
 * Initialize to have finished, which in turn needs a key and enough polls. Fill, failure and
 * reward switches are shared by the networks of a thread through one set of controls.
 */
#include "sdk/ads/test_ad_network.h"

#include <algorithm>
#include <cctype>
#include <cmath>

#include "engine/core/context.h"
#include "engine/platform/automation.h"
#include "engine/platform/log.h"
#include "engine/platform/settings.h"
#include "engine/time/clock.h"
#include "sdk/ads/ad_overlay.h"

namespace sdk {

namespace {

// A key must have exactly this length, so one of 85 or 87 characters is malformed.
constexpr std::size_t kKeyLength = 86;
const AdReward kReward{"reward", 1};

// The automation controls reach every live network and are remembered for later ones.
struct Controls {
  // Plain pointers, not owned: the constructor adds each network and the destructor takes it out,
  // so the loop in AddFlagControl meets no dead one.
  std::vector<TestAdNetwork*> listLive;
  // An empty value means no control has been used, and the setting read by the constructor stands.
  std::optional<bool> fill, fail, reward;
};

Controls& TheControls() {
  static thread_local Controls controls;  // per world's thread
  return controls;
}

// Ties one control name to a remembered slot and to the setter that applies it. The name is
// captured as a pointer, so it must outlive the control; the callers pass literals.
void AddFlagControl(engine::Automation& automation, const char* name,
                    std::optional<bool> Controls::*slot, void (TestAdNetwork::*apply)(bool)) {
  automation.AddControl(
      name, [name, slot, apply](std::string_view value, std::string& error) {
        // Anything but the exact texts 0 and 1, such as "true", is refused before any state
        // changes.
        if (value != "0" && value != "1") {
          error = std::string(name) + " takes 0 or 1";
          return false;
        }
        const bool on = value == "1";
        auto& controls = TheControls();
        // Remembering the value serves networks made later, and the loop below serves those that
        // exist now. With "ads.fill" set to 0, the slot holds false and each live network gets
        // SetFill(false).
        controls.*slot = on;
        for (TestAdNetwork* network : controls.listLive) (network->*apply)(on);
        return true;
      });
}


// The characters are taken as unsigned because std::isalnum is undefined for negative values,
// which a plain char can hold.
bool IsWellFormedKey(const std::string& key) {
  return key.size() == kKeyLength && std::all_of(key.begin(), key.end(), [](unsigned char c) {
           return std::isalnum(c) || c == '-' || c == '_';
         });
}

// Wording for log lines; AdFormatLabel gives the labels used in AdInfo and in the debugger.
std::string_view FormatName(AdFormat format) {
  switch (format) {
    case AdFormat::Interstitial: return "interstitial";
    case AdFormat::Rewarded: return "rewarded video";
    case AdFormat::AppOpen: return "app-open ad";
    case AdFormat::Banner: return "banner";
  }
  return "ad";
}

// Fixed amounts that go out in AdInfo, so totals can be worked out by hand: two interstitials and
// one rewarded video come to 2 * 0.0125 + 0.025 = 0.05.
double Revenue(AdFormat format) {
  switch (format) {
    case AdFormat::Interstitial: return 0.0125;
    case AdFormat::Rewarded: return 0.025;
    case AdFormat::AppOpen: return 0.008;
    case AdFormat::Banner: return 0.001;
  }
  return 0;
}

}  // namespace

void TestAdNetwork::AddControls(engine::Automation& automation) {
  AddFlagControl(automation, "ads.fill", &Controls::fill, &TestAdNetwork::SetFill);
  AddFlagControl(automation, "ads.fail", &Controls::fail, &TestAdNetwork::SetFail);
  AddFlagControl(automation, "ads.reward", &Controls::reward, &TestAdNetwork::SetRewardGranted);
}

std::string_view AdFormatLabel(AdFormat format) noexcept {
  switch (format) {
    case AdFormat::Interstitial: return "INTER";
    case AdFormat::Rewarded: return "REWARDED";
    case AdFormat::AppOpen: return "APPOPEN";
    case AdFormat::Banner: return "BANNER";
  }
  return "INTER";
}

TestAdNetwork::TestAdNetwork(engine::EngineContext& context, engine::Node* overlayParent)
    : context_(context), overlay_(std::make_unique<AdOverlay>(context, overlayParent)) {
  const engine::Settings* s = context_.settings;
  // A null clock also casts to null, so without a clock the auto-close default is off.
  const bool isSimulated = dynamic_cast<const engine::SimulatedClock*>(context_.clock) != nullptr;
  // Both readers fall back to the built-in default when the context has no settings at all.
  const auto number = [s](const char* key, double fallback) {
    return s ? static_cast<double>(s->GetFloat(key, static_cast<float>(fallback))) : fallback;
  };
  const auto flag = [s](const char* key, bool fallback) {
    return s ? s->GetBool(key, fallback) : fallback;
  };
  initSeconds_ = number("ads.init_seconds", 0.5);
  loadSeconds_ = number("ads.load_seconds", 1);
  bannerRefreshSeconds_ = number("ads.banner_refresh_seconds", 30);
  interstitialSeconds_ = number("ads.interstitial_seconds", 3);
  appOpenSeconds_ = number("ads.app_open_seconds", 3);
  rewardedSeconds_ = number("ads.rewarded_seconds", 5);
  hasFill_ = flag("ads.fill", true);
  isFailing_ = flag("ads.fail", false);
  isRewardGranted_ = flag("ads.reward", true);
  isAutoClose_ = flag("ads.auto_close", isSimulated);
  networkName_ = s ? s->GetString("ads.network_name", "HouseTest") : "HouseTest";

  auto& controls = TheControls();
  // These come after the settings so that a control used earlier in the run wins over the
  // configured value.
  if (controls.fill) hasFill_ = *controls.fill;
  if (controls.fail) isFailing_ = *controls.fail;
  if (controls.reward) isRewardGranted_ = *controls.reward;
  controls.listLive.push_back(this);
}

TestAdNetwork::~TestAdNetwork() { std::erase(TheControls().listLive, this); }

// Only the remembered values go. Live networks stay listed and keep the switches they have at this
// moment.
void TestAdNetwork::ResetControls() {
  auto& controls = TheControls();
  controls.fill.reset();
  controls.fail.reset();
  controls.reward.reset();
}

// Without a clock, time moves only with Poll, so delays are then counted from the latest poll.
double TestAdNetwork::Now() const { return context_.clock ? context_.clock->TimeExact() : lastPoll_; }

void TestAdNetwork::Info(const std::string& line) const {
  if (context_.log) context_.log->Info(line);
}

void TestAdNetwork::Error(const std::string& line) const {
  if (context_.log) context_.log->Error(line);
}

// A negative delay counts as zero. Even a zero delay waits for a poll, so a caller never gets its
// handler run inside its own call. Actions may capture a bare this because the queue belongs to
// the network and goes with it.
void TestAdNetwork::Schedule(double delay, std::function<void()> action) {
  // The running number settles ties: two actions due at the same time run in the order they were
  // scheduled.
  pending_.push_back({Now() + std::max(0.0, delay), nextOrder_++, std::move(action)});
}

AdInfo TestAdNetwork::InfoFor(AdFormat format, const std::string& adUnitId) const {
  return {networkName_, adUnitId, std::string(AdFormatLabel(format)), Revenue(format)};
}

double TestAdNetwork::DurationOf(AdFormat format) const {
  switch (format) {
    case AdFormat::Rewarded: return rewardedSeconds_;
    case AdFormat::AppOpen: return appOpenSeconds_;
    default: return interstitialSeconds_;
  }
}

void TestAdNetwork::SetSdkKey(std::string key) {
  // Only whether there is a key is kept, so it cannot reach a log line or the debugger.
  hasSdkKey_ = !key.empty();
  // A malformed key is reported by its length only and still counts as set, so Initialize goes
  // ahead with it.
  if (hasSdkKey_ && !IsWellFormedKey(key))
    Error("ads: the SDK key is malformed (" + std::to_string(key.size()) + " characters)");
}

void TestAdNetwork::SetInitializedHandler(std::function<void()> handler) {
  onInitialized_ = std::move(handler);
}

void TestAdNetwork::Initialize() {
  // Repeated calls are ignored, both during the start delay and after it, so the handler runs once
  // per network.
  if (isInitialized_ || isInitializing_) return;
  if (!hasSdkKey_) {
    Error("ads: no SDK key is set; the network does not start");
    return;
  }
  isInitializing_ = true;
  Schedule(initSeconds_, [this] {
    isInitializing_ = false;
    isInitialized_ = true;
    Info("ads: network initialised");
    // The copy keeps the function alive while it runs, even if it sets another handler.
    if (auto handler = onInitialized_) handler();
  });
}

// The first call for a format creates an empty set of handlers. The reference stays valid as other
// formats are added, since map entries do not move.
AdEvents& TestAdNetwork::Events(AdFormat format) { return events_[format]; }

// Handlers are looked up when they run, so those set after the call that caused them count.
#define SDK_DELIVER(format, member, ...)                     \
  do {                                                       \
    if (auto handler = events_[format].member) handler(__VA_ARGS__); \
  } while (false)

void TestAdNetwork::LoadAd(AdFormat format, const std::string& adUnitId) {
  if (format == AdFormat::Banner || adUnitId.empty()) {
    Error("ads: a load needs a full-screen format and an ad unit");
    return;
  }
  // Loading too early is answered with a failure event on a later poll, and the unit's state is
  // not touched.
  if (!isInitialized_) {
    Schedule(0, [this, format, adUnitId] {
      SDK_DELIVER(format, onLoadFailed, adUnitId, AdError{-5, "the network is not initialised"});
    });
    return;
  }
  // A unit seen for the first time starts as Idle, the zero value of the enum. In any other state
  // the call is dropped without an event, so one unit never has two loads under way.
  UnitState& state = units_[{format, adUnitId}];
  if (state != UnitState::Idle) return;
  state = UnitState::Loading;
  Schedule(loadSeconds_, [this, format, adUnitId] { FinishLoad(format, adUnitId); });
}

void TestAdNetwork::FinishLoad(AdFormat format, const std::string& adUnitId) {
  UnitState& state = units_[{format, adUnitId}];
  if (state != UnitState::Loading) return;
  // The switches are read when the load ends, so a change made during the delay still counts.
  // Failing wins over missing fill: with both in effect the error is -1, not 204.
  if (isFailing_ || !hasFill_) {
    // The state is settled before the handler runs, so a handler that calls LoadAd again at once
    // starts a new load instead of being ignored.
    state = UnitState::Idle;
    const AdError error = isFailing_ ? AdError{-1, "the load failed"} : AdError{204, "no fill"};
    SDK_DELIVER(format, onLoadFailed, adUnitId, error);
    return;
  }
  state = UnitState::Ready;
  SDK_DELIVER(format, onLoaded, adUnitId, InfoFor(format, adUnitId));
}

bool TestAdNetwork::IsAdReady(AdFormat format, const std::string& adUnitId) const {
  const auto it = units_.find({format, adUnitId});
  return it != units_.end() && it->second == UnitState::Ready;
}

void TestAdNetwork::ShowAd(AdFormat format, const std::string& adUnitId) {
  if (format == AdFormat::Banner) return;
  const AdInfo info = InfoFor(format, adUnitId);
  if (!IsAdReady(format, adUnitId) || showing_) {
    // An ad on screen is the reason given even when the requested unit is not ready either.
    const AdError error = showing_ ? AdError{-24, "another ad is showing"}
                                   : AdError{-23, "no ad is ready"};
    Schedule(0, [this, format, adUnitId, error, info] {
      SDK_DELIVER(format, onDisplayFailed, adUnitId, error, info);
    });
    return;
  }
  units_[{format, adUnitId}] = UnitState::Showing;
  const double now = Now();
  // A rewarded video has an end time whatever the auto-close setting. With its default 5 seconds
  // and a start at 10, it ends at 15; an interstitial without auto-close gets -1 and waits for its
  // button.
  const bool isSelfClosing = format == AdFormat::Rewarded || isAutoClose_;
  showing_ = Showing{format, adUnitId, now, isSelfClosing ? now + DurationOf(format) : -1.0};
  Info("ads: showing a test " + std::string(FormatName(format)));
  // The listeners hold a weak reference to lifetime_, so a button pressed after the network is
  // gone does nothing.
  overlay_->ShowFullScreen(
      format, [this, alive = std::weak_ptr<int>(lifetime_)] {
        if (!alive.expired()) CloseFullScreen();
      },
      [this, alive = std::weak_ptr<int>(lifetime_)] {
        if (!alive.expired()) ClickFullScreen();
      });
  RefreshCountdown(now);
  // One action delivers both events, which keeps onDisplayed ahead of onRevenuePaid.
  Schedule(0, [this, format, adUnitId, info] {
    SDK_DELIVER(format, onDisplayed, adUnitId, info);
    SDK_DELIVER(format, onRevenuePaid, adUnitId, info);
  });
}

void TestAdNetwork::RefreshCountdown(double now) {
  if (!showing_ || showing_->format != AdFormat::Rewarded) return;
  // Rounds up, so 2.3 seconds left reads as 3. The tiny subtraction stops a rounding error just
  // above a whole number, such as 3.0000000001, from showing as 4.
  const int left = static_cast<int>(std::ceil(std::max(0.0, showing_->end - now) - 1e-9));
  overlay_->SetCountdown(isRewardGranted_ ? "Reward in " + std::to_string(left) + " s"
                                          : "Video ends in " + std::to_string(left) + " s");
}

// The one way an ad leaves the screen: Poll passes true when the time has run out, the close
// button false. The reward is scheduled before onHidden, so listeners know of it by the time they
// hear that the ad closed.
void TestAdNetwork::EndShowing(bool isCompleted) {
  if (!showing_) return;
  // Copied first, because the reset destroys the original and the unit and format are still needed
  // below.
  const Showing s = *showing_;
  showing_.reset();
  units_[{s.format, s.adUnitId}] = UnitState::Idle;
  overlay_->HideFullScreen();
  Info("ads: the test " + std::string(FormatName(s.format)) + " closed");
  const AdInfo info = InfoFor(s.format, s.adUnitId);
  if (s.format == AdFormat::Rewarded && isCompleted && isRewardGranted_)
    Schedule(0, [this, s, info] { SDK_DELIVER(s.format, onReceivedReward, s.adUnitId, kReward, info); });
  Schedule(0, [this, s, info] { SDK_DELIVER(s.format, onHidden, s.adUnitId, info); });
}

void TestAdNetwork::CloseFullScreen() { EndShowing(false); }

void TestAdNetwork::ClickFullScreen() {
  if (!showing_) return;
  const Showing s = *showing_;
  Info("ads: the test " + std::string(FormatName(s.format)) + " was tapped");
  Schedule(0, [this, s] {
    SDK_DELIVER(s.format, onClicked, s.adUnitId, InfoFor(s.format, s.adUnitId));
  });
}

std::optional<AdFormat> TestAdNetwork::ShowingFormat() const {
  return showing_ ? std::optional<AdFormat>(showing_->format) : std::nullopt;
}

void TestAdNetwork::CreateBanner(const std::string& adUnitId, BannerPosition position) {
  if (adUnitId.empty()) {
    Error("ads: a banner needs an ad unit");
    return;
  }
  Banner& banner = banners_[adUnitId];
  banner.position = position;
  // Makes the banner due at once, yet the load itself starts in Poll and only after
  // initialisation. A repeated call for a unit that is loading or already has a load due changes
  // just the position.
  if (!banner.isLoading && banner.nextLoad < 0) banner.nextLoad = Now();
}

void TestAdNetwork::SetBannerExtraParameter(const std::string& adUnitId, const std::string& name,
                                            const std::string& value) {
  // Parameters for a unit without a banner are dropped silently, so CreateBanner has to come
  // first.
  if (auto it = banners_.find(adUnitId); it != banners_.end()) it->second.extras[name] = value;
}

void TestAdNetwork::SetBannerBackgroundColor(const std::string& adUnitId, engine::Color color) {
  auto it = banners_.find(adUnitId);
  if (it == banners_.end()) return;
  it->second.color = color;
  if (it->second.isShown && it->second.isLoaded) DrawBanner(adUnitId, it->second);
}

void TestAdNetwork::DrawBanner(const std::string& adUnitId, const Banner& banner) {
  overlay_->ShowBanner(banner.color, banner.position, "Test Banner - " + adUnitId);
}

void TestAdNetwork::ShowBanner(const std::string& adUnitId) {
  auto it = banners_.find(adUnitId);
  if (it == banners_.end()) {
    Error("ads: no banner was created for that ad unit");
    return;
  }
  Banner& banner = it->second;
  // The wish to show is kept even before anything has loaded; FinishBannerLoad then draws the
  // banner when its ad arrives.
  banner.isShown = true;
  if (!banner.isLoaded) return;
  DrawBanner(adUnitId, banner);
  PayBannerImpression(adUnitId, banner);
}

void TestAdNetwork::HideBanner(const std::string& adUnitId) {
  auto it = banners_.find(adUnitId);
  if (it == banners_.end() || !it->second.isShown) return;
  it->second.isShown = false;
  overlay_->HideBanner();
}

bool TestAdNetwork::IsBannerShowing(const std::string& adUnitId) const {
  const auto it = banners_.find(adUnitId);
  return it != banners_.end() && it->second.isShown && it->second.isLoaded;
}

std::map<std::string, std::string> TestAdNetwork::BannerExtras(const std::string& adUnitId) const {
  const auto it = banners_.find(adUnitId);
  return it != banners_.end() ? it->second.extras : std::map<std::string, std::string>{};
}

engine::Color TestAdNetwork::BannerColor(const std::string& adUnitId) const {
  const auto it = banners_.find(adUnitId);
  // An unknown unit gives all zeros, unlike the {0, 0, 0, 1} a new banner starts with.
  return it != banners_.end() ? it->second.color : engine::Color{0, 0, 0, 0};
}

void TestAdNetwork::StartBannerLoad(const std::string& adUnitId, Banner& banner) {
  banner.isLoading = true;
  // Negative means no load is due. Together with isLoading this keeps Poll from starting a second
  // load during the delay.
  banner.nextLoad = -1;
  Schedule(loadSeconds_, [this, adUnitId] { FinishBannerLoad(adUnitId); });
}

void TestAdNetwork::FinishBannerLoad(const std::string& adUnitId) {
  auto it = banners_.find(adUnitId);
  if (it == banners_.end()) return;
  Banner& banner = it->second;
  banner.isLoading = false;
  // Set before the outcome is known, so a failed load is tried again after the same interval: one
  // ending at 2 seconds with a 30-second refresh is followed by another at 32.
  banner.nextLoad = Now() + bannerRefreshSeconds_;
  // A failure leaves isLoaded alone, so an ad from an earlier load stays on screen.
  if (isFailing_ || !hasFill_) {
    const AdError error = isFailing_ ? AdError{-1, "the load failed"} : AdError{204, "no fill"};
    SDK_DELIVER(AdFormat::Banner, onLoadFailed, adUnitId, error);
    return;
  }
  banner.isLoaded = true;
  // Each loaded ad may be paid for once. If the banner is hidden now, the payment waits for
  // ShowBanner; hiding and showing the same ad again pays nothing more.
  banner.isImpressionPaid = false;
  if (banner.isShown) {
    DrawBanner(adUnitId, banner);
    PayBannerImpression(adUnitId, banner);
  }
  SDK_DELIVER(AdFormat::Banner, onLoaded, adUnitId, InfoFor(AdFormat::Banner, adUnitId));
}

void TestAdNetwork::PayBannerImpression(const std::string& adUnitId, Banner& banner) {
  if (banner.isImpressionPaid) return;
  banner.isImpressionPaid = true;
  Schedule(0, [this, adUnitId] {
    SDK_DELIVER(AdFormat::Banner, onRevenuePaid, adUnitId, InfoFor(AdFormat::Banner, adUnitId));
  });
}

#undef SDK_DELIVER

void TestAdNetwork::ShowMediationDebugger() {
  if (isDebuggerShowing_) return;
  isDebuggerShowing_ = true;
  Info("ads: mediation debugger opened");
  overlay_->ShowDebugger([this, alive = std::weak_ptr<int>(lifetime_)] {
    if (!alive.expired()) CloseDebugger();
  });
  overlay_->SetDebuggerText(DebuggerText());
}

void TestAdNetwork::CloseDebugger() {
  if (!isDebuggerShowing_) return;
  isDebuggerShowing_ = false;
  overlay_->HideDebugger();
}

std::string TestAdNetwork::DebuggerText() const {
  const auto onOff = [](bool on) { return on ? "on" : "off"; };
  std::string text = "Mediation debugger\nNetwork: " + networkName_ +
                     "\nSDK key: " + (hasSdkKey_ ? "set" : "missing") +
                     "\nInitialised: " + (isInitialized_ ? "yes" : "no") +
                     "\nFill: " + onOff(hasFill_) + "   Fail: " + onOff(isFailing_) +
                     "   Reward: " + onOff(isRewardGranted_) + "\n";
  // Indexed by the value of UnitState, so the order here must match the enum.
  static constexpr const char* kStates[] = {"idle", "loading", "ready", "showing"};
  for (const auto& [key, state] : units_)
    text += "\n" + std::string(AdFormatLabel(std::get<0>(key))) + " " + std::get<1>(key) + ": " +
            kStates[static_cast<int>(state)];
  for (const auto& [unit, banner] : banners_)
    text += "\nBANNER " + unit + ": " + (banner.isLoaded ? "loaded" : "not loaded") + ", " +
            (banner.isShown ? "shown" : "hidden");
  return text;
}

void TestAdNetwork::Poll(double now) {
  lastPoll_ = now;
  // What is due now, in order; work scheduled meanwhile waits for a later poll.
  std::vector<Pending> due;
  // Due work is moved out of the queue before any of it runs, because an action may call Schedule
  // and so invalidate iterators into pending_.
  for (auto it = pending_.begin(); it != pending_.end();) {
    if (it->due <= now + 1e-9) {
      due.push_back(std::move(*it));
      it = pending_.erase(it);
    } else {
      ++it;
    }
  }
  std::sort(due.begin(), due.end(), [](const Pending& a, const Pending& b) {
    return a.due != b.due ? a.due < b.due : a.order < b.order;
  });
  for (auto& p : due) p.action();

  if (showing_) {
    RefreshCountdown(now);
    // The check for a negative end leaves ads without an end time open. The small tolerance lets
    // an ad ending at 15 close on a poll that rounding puts just below 15.
    if (showing_->end >= 0 && now + 1e-9 >= showing_->end) EndShowing(true);
  }
  if (isInitialized_)
    for (auto& [unit, banner] : banners_)
      if (!banner.isLoading && banner.nextLoad >= 0 && now + 1e-9 >= banner.nextLoad)
        StartBannerLoad(unit, banner);
  // Rewritten on each poll while open, so the text follows changes of state and switches.
  if (isDebuggerShowing_) overlay_->SetDebuggerText(DebuggerText());
}

}  // namespace sdk
