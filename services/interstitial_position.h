#pragma once
#include <string_view>

namespace spinsight {

// The moment an interstitial is asked for; it only labels the request in the log.
enum class InterstitialPosition {
  LoadLevel = 0,
  NextButtonClick = 1,
  ReplayButtonClick = 2,
  ShowWin = 3,
  ShowLose = 4,
  BackButtonClick = 5,
};

[[nodiscard]] constexpr std::string_view InterstitialPositionName(InterstitialPosition p) noexcept {
  switch (p) {
    case InterstitialPosition::LoadLevel: return "LoadLevel";
    case InterstitialPosition::NextButtonClick: return "NextButtonClick";
    case InterstitialPosition::ReplayButtonClick: return "ReplayButtonClick";
    case InterstitialPosition::ShowWin: return "ShowWin";
    case InterstitialPosition::ShowLose: return "ShowLose";
    case InterstitialPosition::BackButtonClick: return "BackButtonClick";
  }
  return "Unknown";
}

}  // namespace spinsight
