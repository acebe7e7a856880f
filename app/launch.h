#pragma once
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "app/options.h"
#include "app/runtime.h"
#include "app/script.h"
#include "app/script_driver.h"

namespace spinsight::app {

// The program as its command line starts it: the running game and, with --script (or when
// asked for), the driver, with the script's commands (not yet run).
struct Launch {
  Options options;
  std::unique_ptr<Runtime> runtime;
  std::unique_ptr<ScriptDriver> driver;
  std::vector<ScriptCommand> listCommand;
};

// Parses the command line, reads and parses the script, makes the game and loads its main
// scene. Nothing when the game runs on; otherwise the program's exit code, after --help or
// --version text on `out` or the reason on `err`. Dumps go to `dumps`; `isDriven` makes the
// driver without a script too, for dumps of the player's game.
[[nodiscard]] std::optional<int> StartFromCommandLine(const std::vector<std::string>& args,
                                                      const std::string& programPath, Launch& launch,
                                                      std::ostream& out, std::ostream& err,
                                                      std::ostream& dumps, bool isDriven = false);

}  // namespace spinsight::app
