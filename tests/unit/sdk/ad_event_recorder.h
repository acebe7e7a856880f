/*
 * Turns the callbacks of an ad network into an ordered list that a test can compare with expected
 * names. The constructor puts its own handlers into the event slots of four formats, and each
 * handler appends one entry stamped with the clock's current time. Names and Find read that list,
 * and Clear empties it between cases.
 */
#pragma once
#include <string>
#include <vector>

#include "engine/time/clock.h"
#include "sdk/ads/ad_network.h"

// Records every callback of an ad network as "FORMAT event", with the game time it came at.
struct AdEventRecorder {
  struct Entry {
    double time;
    std::string what;
    sdk::AdInfo info;
  };

  // The handlers keep `this`, so the recorder must stay at its address for as long as the network
  // may call them.
  AdEventRecorder(sdk::AdNetwork& ads, const engine::Clock& clock) : clock_(clock) {
    for (auto format : {sdk::AdFormat::Interstitial, sdk::AdFormat::Rewarded,
                        sdk::AdFormat::AppOpen, sdk::AdFormat::Banner}) {
      const std::string f(sdk::AdFormatLabel(format));
      auto& e = ads.Events(format);
      // `f` is copied because it dies with each loop pass; `name` stays a bare pointer, which
      // holds because the callers pass string literals.
      auto plain = [this, f](const char* name) {
        return [this, f, name](const std::string&, const sdk::AdInfo& info) {
          Add(f + " " + name, info);
        };
      };
      e.onLoaded = plain("loaded");
      e.onDisplayed = plain("displayed");
      e.onClicked = plain("clicked");
      e.onHidden = plain("hidden");
      e.onRevenuePaid = plain("revenue");
      e.onExpanded = plain("expanded");
      e.onCollapsed = plain("collapsed");
      // A failed load brings no AdInfo, so the entry gets an empty one and the code goes into the
      // name, as in "BANNER loadFailed 204".
      e.onLoadFailed = [this, f](const std::string&, const sdk::AdError& error) {
        Add(f + " loadFailed " + std::to_string(error.code), {});
      };
      e.onDisplayFailed = [this, f](const std::string&, const sdk::AdError&, const sdk::AdInfo& info) {
        Add(f + " displayFailed", info);
      };
      e.onReceivedReward = [this, f](const std::string&, const sdk::AdReward&, const sdk::AdInfo& info) {
        Add(f + " reward", info);
      };
    }
  }

  [[nodiscard]] std::vector<std::string> Names() const {
    std::vector<std::string> out;
    for (const auto& e : listEntry) out.push_back(e.what);
    return out;
  }
  // The first entry named `what`, or null.
  [[nodiscard]] const Entry* Find(const std::string& what) const {
    // The result points into the vector, so a later callback or Clear can leave it dangling.
    for (const auto& e : listEntry)
      if (e.what == what) return &e;
    return nullptr;
  }
  void Clear() { listEntry.clear(); }

  std::vector<Entry> listEntry;

 private:
  void Add(std::string what, const sdk::AdInfo& info) {
    listEntry.push_back({clock_.TimeExact(), std::move(what), info});
  }
  const engine::Clock& clock_;
};
