#include "engine/platform/automation.h"

#include <algorithm>

namespace engine {

Automation& Automation::Instance() {
  static Automation instance;
  return instance;
}

void Automation::AddDumpField(std::string name, DumpField field, NullField null) {
  std::erase(listNullShown_, name);
  if (null == NullField::Shown) listNullShown_.push_back(name);
  for (auto& [n, f] : dumpFields_)
    if (n == name) {
      f = std::move(field);
      return;
    }
  dumpFields_.emplace_back(std::move(name), std::move(field));
}

bool Automation::IsNullShown(std::string_view name) const {
  return std::find(listNullShown_.begin(), listNullShown_.end(), name) != listNullShown_.end();
}

void Automation::AddControl(std::string name, Control control) {
  for (auto& [n, c] : controls_)
    if (n == name) {
      c = std::move(control);
      return;
    }
  controls_.emplace_back(std::move(name), std::move(control));
}

void Automation::RemoveControl(std::string_view name) {
  std::erase_if(controls_, [name](const auto& entry) { return entry.first == name; });
}

bool Automation::RunControl(std::string_view name, std::string_view value,
                            std::string& error) const {
  for (const auto& [n, c] : controls_)
    if (n == name) return c(value, error);
  error = "unknown control '" + std::string(name) + "'";
  return false;
}

std::optional<Automation::Grip> Automation::LocateSpin(Scene& scene, std::string_view name) const {
  if (!spinLocator_) return std::nullopt;
  return spinLocator_(scene, name);
}

}  // namespace engine
