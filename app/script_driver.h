#pragma once
#include <nlohmann/json_fwd.hpp>
#include <ostream>
#include <string>
#include <vector>

#include "app/script.h"

namespace spinsight::app {

class Runtime;

// Runs parsed automation commands against a running game, one frame per pointer step.
class ScriptDriver {
 public:
  ScriptDriver(Runtime& runtime, std::ostream& out, std::ostream& err);
  ~ScriptDriver();
  ScriptDriver(const ScriptDriver&) = delete;
  ScriptDriver& operator=(const ScriptDriver&) = delete;

  // 0 when the script ran to its end or `quit`, 2 at the first failing command.
  int Run(const std::vector<ScriptCommand>& commands);

 private:
  // False (with `error`) when the command cannot be carried out.
  bool Execute(const ScriptCommand& cmd, std::string& error);
  void RunFor(double seconds);
  void Frame();
  [[nodiscard]] float FlipY(float topLeftY) const;
  bool Resize(float width, float height, std::string& error);
  bool Click(const std::string& path, std::string& error);
  bool Turn(const std::string& spin, float degrees, float seconds, std::string& error);
  void Dump();
  nlohmann::ordered_json Places(const nlohmann::ordered_json& spins);

  Runtime& runtime_;
  std::ostream& out_;
  std::ostream& err_;
  std::vector<std::string> listLogLines_;
  int logSink_ = 0;
  bool isQuit_ = false;
  bool isPlacesShown_ = false;
};

}  // namespace spinsight::app
