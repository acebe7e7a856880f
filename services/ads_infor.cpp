/*
 * Converts a promoted game record to JSON text and back, rejecting bad input as a whole instead of
 * returning a half-filled record.
 */
#include "services/ads_infor.h"

#include <cstdint>
#include <limits>
#include <nlohmann/json.hpp>

#include "engine/core/json_text.h"

namespace spinsight {

std::string AdsInfor::ToJson() const {
  // The ordered type keeps insertion order; the plain json type would sort the keys and put
  // GameUrl before ID.
  nlohmann::ordered_json j;
  j["ID"] = ID;
  j["GameUrl"] = GameUrl;
  j["videoUrl"] = videoUrl;
  j["NameGame"] = NameGame;
  return j.dump();
}

std::optional<AdsInfor> AdsInfor::FromJson(std::string_view text) {
  const auto parsed = engine::ReadJson(text);
  if (!parsed || !parsed->is_object()) return std::nullopt;
  const nlohmann::json& j = *parsed;
  const auto id = j.find("ID");
  if (id == j.end() || !id->is_number_integer()) return std::nullopt;
  // Unsigned values count as integers too; one past the signed range must not wrap.
  if (id->is_number_unsigned() &&
      id->get<std::uint64_t>() > static_cast<std::uint64_t>(std::numeric_limits<int>::max()))
    return std::nullopt;
  // Negative numbers are range-checked only here: -2147483649 fits 64 bits but not int, so it is
  // rejected.
  const auto value = id->get<std::int64_t>();
  if (value < std::numeric_limits<int>::min() || value > std::numeric_limits<int>::max())
    return std::nullopt;
  AdsInfor record;
  record.ID = static_cast<int>(value);
  for (auto [name, field] : {std::pair{"GameUrl", &record.GameUrl},
                             std::pair{"videoUrl", &record.videoUrl},
                             std::pair{"NameGame", &record.NameGame}}) {
    const auto it = j.find(name);
    // A missing or null field keeps its empty default, while a number or object in its place
    // rejects the record.
    if (it == j.end() || it->is_null()) continue;
    if (!it->is_string()) return std::nullopt;
    *field = it->get<std::string>();
  }
  return record;
}

}  // namespace spinsight
