#pragma once
#include <cstddef>
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "app/command_run.h"
#include "app/script.h"
#include "engine/core/math.h"

namespace spinsight::app {

class Runtime;

// Runs parsed automation commands against a running game, one frame per pointer step. The
// desktop runs a script to its end in one call (Run); the browser starts it (Begin) and
// carries it on from each animation frame (Step). Both step the same frames in the same order.
class ScriptDriver {
 public:
  ScriptDriver(Runtime& runtime, std::ostream& out, std::ostream& err);
  ~ScriptDriver();
  ScriptDriver(const ScriptDriver&) = delete;
  ScriptDriver& operator=(const ScriptDriver&) = delete;

  // 0 when the script ran to its end or `quit`, 2 at the first failing command.
  int Run(const std::vector<ScriptCommand>& commands);

  void Begin(std::vector<ScriptCommand> commands);
  // Carries the script on up to and including its next frame: false once it has ended
  // (ExitCode() then says how).
  bool Step();
  [[nodiscard]] bool IsEnded() const noexcept { return isEnded_; }
  // As Run returns it.
  [[nodiscard]] int ExitCode() const noexcept { return exitCode_; }
  // One dump line, as the `dump` command writes it (the browser's page asks for them too).
  void Dump();

 private:
  // A press, the moves and the release of one pointer, in screen pixels (y up).
  struct Stroke {
    engine::Vec2 from;
    std::vector<engine::Vec2> listMove;
    engine::Vec2 to;
  };

  // Ends false (with error_ set) when the command cannot be carried out.
  CommandRun Execute(const ScriptCommand& cmd);
  void Frame();
  [[nodiscard]] float FlipY(float topLeftY) const;
  [[nodiscard]] std::optional<Stroke> PlanStroke(const ScriptCommand& cmd);
  [[nodiscard]] std::optional<engine::Vec2> ButtonCentre(const std::string& path);
  [[nodiscard]] std::optional<Stroke> TurnStroke(const std::string& spin, float degrees, float seconds);
  [[nodiscard]] bool IsScreenSize(float width, float height);
  nlohmann::ordered_json Places(const nlohmann::ordered_json& spins);

  Runtime& runtime_;
  std::ostream& out_;
  std::ostream& err_;
  std::vector<std::string> listLogLines_;
  int logSink_ = 0;
  bool isQuit_ = false;
  bool isPlacesShown_ = false;

  std::vector<ScriptCommand> listCommand_;
  std::size_t nextCommand_ = 0;
  std::optional<CommandRun> current_;
  std::string error_;
  bool isEnded_ = false;
  int exitCode_ = 0;
};

}  // namespace spinsight::app
