#pragma once
#include <memory>
#include <string>
#include <string_view>

#include <nlohmann/json_fwd.hpp>

namespace engine {

class ResourceLoader;
class SkeletonData;

// Builds SkeletonData from its JSON document (format in skeleton_data.h). Used by
// SkeletonData::Parse and by the asset loader, which names the file itself.
class SkeletonParser {
 public:
  // Null with `error` set, without the label in front.
  [[nodiscard]] static std::shared_ptr<SkeletonData> Build(const nlohmann::json& doc,
                                                           const std::string& label,
                                                           ResourceLoader* loader,
                                                           std::string& error);
  [[nodiscard]] static std::shared_ptr<SkeletonData> BuildFromText(std::string_view text,
                                                                   const std::string& label,
                                                                   ResourceLoader* loader,
                                                                   std::string& error);

 private:
  class Reader;  // SkeletonData befriends the parser, so the reader fills it directly
};

}  // namespace engine
