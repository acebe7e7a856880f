#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace spinsight {

// One promoted game.
struct AdsInfor {
  int ID = 0;
  std::string GameUrl;
  std::string videoUrl;
  std::string NameGame;

  AdsInfor() = default;
  AdsInfor(int i, std::string vurl, std::string gurl, std::string nm)
      : ID(i), GameUrl(std::move(gurl)), videoUrl(std::move(vurl)), NameGame(std::move(nm)) {}

  bool operator==(const AdsInfor&) const = default;

  // The stored form: one JSON object with ID (a number), GameUrl, videoUrl and NameGame, in
  // that order.
  [[nodiscard]] std::string ToJson() const;
  // Nothing when the text is not an object with a whole-number ID and text fields; missing
  // text fields read as empty.
  [[nodiscard]] static std::optional<AdsInfor> FromJson(std::string_view text);
};

}  // namespace spinsight
