#pragma once
#include <memory>
#include <string>

#include <nlohmann/json_fwd.hpp>

namespace engine {

class ResourceLoader;
class Template;

// Parses and checks a whole template: first its structure (nodes, component kinds, nested
// templates), then every field, so references may point anywhere in the tree. On failure
// returns null and `error` is one line: "<file>: <node path>: <field>: <what is wrong>".
[[nodiscard]] std::shared_ptr<Template> ParseTemplateDocument(const nlohmann::json& doc,
                                                              const std::string& file,
                                                              ResourceLoader* loader,
                                                              std::string& error);

// Parses JSON text (comments allowed); broken JSON gives "<file>: line L, column C: ...".
[[nodiscard]] bool ParseJsonText(std::string_view text, const std::string& file,
                                 nlohmann::json& out, std::string& error);

}  // namespace engine
