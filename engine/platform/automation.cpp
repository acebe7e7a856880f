/*
 * Keeps the dump fields, controls and locators that a game registers by name, and looks them up
 * when an automation run asks. The registries are plain vectors of name and function pairs that
 * share Put and Get, so they keep the order of registration and are searched from the front.
 * Whether a null field is shown is kept in a separate list of names.
 */
#include "engine/platform/automation.h"

#include <algorithm>

namespace engine {

namespace {
template <class T>
void Put(std::vector<std::pair<std::string, T>>& list, std::string name, T value) {
  // Replacing in place keeps the entry's position and the names unique, which lets Get stop at the
  // first match.
  for (auto& [n, v] : list)
    if (n == name) {
      v = std::move(value);
      return;
    }
  list.emplace_back(std::move(name), std::move(value));
}

template <class T>
const T* Get(const std::vector<std::pair<std::string, T>>& list, std::string_view name) {
  for (const auto& [n, v] : list)
    if (n == name) return &v;
  return nullptr;
}
}  // namespace

void Automation::AddDumpField(std::string name, DumpField field, NullField null) {
  // Clears the choice of an earlier registration, so registering again as LeftOut takes effect.
  // The name is copied into the list before Put moves it away.
  std::erase(listNullShown_, name);
  if (null == NullField::Shown) listNullShown_.push_back(name);
  Put(dumpFields_, std::move(name), std::move(field));
}

bool Automation::IsNullShown(std::string_view name) const {
  return std::find(listNullShown_.begin(), listNullShown_.end(), name) != listNullShown_.end();
}

void Automation::AddControl(std::string name, Control control) {
  Put(controls_, std::move(name), std::move(control));
}

void Automation::AddLocator(std::string sort, Locator locator) {
  Put(locators_, std::move(sort), std::move(locator));
}

void Automation::RemoveControl(std::string_view name) {
  std::erase_if(controls_, [name](const auto& entry) { return entry.first == name; });
}

bool Automation::RunControl(std::string_view name, std::string_view value,
                            std::string& error) const {
  if (const Control* control = Get(controls_, name)) return (*control)(value, error);
  error = "unknown control '" + std::string(name) + "'";
  return false;
}

std::optional<Automation::Grip> Automation::Locate(Scene& scene, std::string_view sort,
                                                   std::string_view name) const {
  const Locator* locator = Get(locators_, sort);
  // A locator registered as an empty function counts as none, since calling it would throw.
  if (!locator || !*locator) return std::nullopt;
  return (*locator)(scene, name);
}

}  // namespace engine
