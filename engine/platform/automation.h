#pragma once
// What an automation run may read and change of a running game, as the game registers it:
// extra fields of the state dump, `set NAME VALUE` controls, and named locators that say where
// on the screen to act on a named thing of some sort. One per World; the engine knows the
// names only as text.
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/math.h"

namespace engine {

class Scene;

class Automation {
 public:
  // A dump field: returns null to leave the field out (e.g. no level loaded).
  using DumpField = std::function<nlohmann::json(Scene&)>;
  // A control: applies `value`; on failure fills `error` and returns false.
  using Control = std::function<bool(std::string_view value, std::string& error)>;
  // Where to act on a thing: its centre and a point to press, in screen pixels (origin
  // bottom-left, y up).
  struct Grip {
    Vec2 centre;
    Vec2 grab;
  };
  // Finds the thing called `name`, or nothing.
  using Locator = std::function<std::optional<Grip>(Scene&, std::string_view name)>;

  // Whether a field that returns null is left out of the dump (the default) or shown as null.
  enum class NullField { LeftOut, Shown };

  // A second registration under a name replaces the first.
  void AddDumpField(std::string name, DumpField field, NullField null = NullField::LeftOut);
  [[nodiscard]] bool IsNullShown(std::string_view name) const;
  void AddControl(std::string name, Control control);
  void AddLocator(std::string sort, Locator locator);
  // For controls that live with an object rather than the program.
  void RemoveControl(std::string_view name);

  [[nodiscard]] const std::vector<std::pair<std::string, DumpField>>& DumpFields() const {
    return dumpFields_;
  }
  // Runs the control; an unknown name is an error.
  bool RunControl(std::string_view name, std::string_view value, std::string& error) const;
  // Nothing when no locator of that sort is registered or it finds no such thing.
  [[nodiscard]] std::optional<Grip> Locate(Scene& scene, std::string_view sort,
                                           std::string_view name) const;

 private:
  std::vector<std::pair<std::string, DumpField>> dumpFields_;
  std::vector<std::string> listNullShown_;
  std::vector<std::pair<std::string, Control>> controls_;
  std::vector<std::pair<std::string, Locator>> locators_;
};

}  // namespace engine
