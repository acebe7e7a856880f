#pragma once
// Hooks through which game and sdk code take part in automation runs without the driver
// knowing them: extra fields of the state dump, `set NAME VALUE` controls, and how to find a
// spin to turn. Registered once, at start-up, from static initialisers or Created hooks.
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
  // Where to grab a spin: its centre and a point inside its press area, in screen pixels
  // (origin bottom-left, y up).
  struct Grip {
    Vec2 centre;
    Vec2 grab;
  };
  using SpinLocator = std::function<std::optional<Grip>(Scene&, std::string_view name)>;

  // Whether a field that returns null is left out of the dump (the default) or shown as null.
  enum class NullField { LeftOut, Shown };

  static Automation& Instance();

  void AddDumpField(std::string name, DumpField field, NullField null = NullField::LeftOut);
  [[nodiscard]] bool IsNullShown(std::string_view name) const;
  void AddControl(std::string name, Control control);
  // For controls that live with an object rather than the program.
  void RemoveControl(std::string_view name);
  void SetSpinLocator(SpinLocator locator) { spinLocator_ = std::move(locator); }

  [[nodiscard]] const std::vector<std::pair<std::string, DumpField>>& DumpFields() const {
    return dumpFields_;
  }
  // Runs the control; an unknown name is an error.
  bool RunControl(std::string_view name, std::string_view value, std::string& error) const;
  [[nodiscard]] std::optional<Grip> LocateSpin(Scene& scene, std::string_view name) const;

 private:
  std::vector<std::pair<std::string, DumpField>> dumpFields_;
  std::vector<std::string> listNullShown_;
  std::vector<std::pair<std::string, Control>> controls_;
  SpinLocator spinLocator_;
};

}  // namespace engine
