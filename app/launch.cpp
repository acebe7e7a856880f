/*
 * Turns the command line into a started game, or into an exit code when the run ends early. The
 * stages go from cheap to costly: options, then the script, then the runtime, then the main scene.
 * A stage that fails writes its reason to `err` and stops the rest. Code 2 means bad arguments or
 * a bad script, and 1 means the game could not be made or its scene did not load.
 */
#include "app/launch.h"

#include <fstream>
#include <iostream>
#include <sstream>

#ifndef SPINSIGHT_VERSION
#define SPINSIGHT_VERSION "0"
#endif

namespace spinsight::app {

namespace {

bool ReadScript(const std::string& path, std::string& text) {
  std::stringstream buffer;
  if (path == "-") {
    buffer << std::cin.rdbuf();
  } else {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    buffer << in.rdbuf();
  }
  text = buffer.str();
  return true;
}

}  // namespace

std::optional<int> StartFromCommandLine(const std::vector<std::string>& args, const std::string& programPath,
                                        Launch& launch, std::ostream& out, std::ostream& err,
                                        std::ostream& dumps, bool isDriven) {
  OptionsResult parsed = ParseOptions(args);
  if (parsed.error) {
    err << "spinsight: " << *parsed.error << "\n" << UsageText();
    return 2;
  }
  Options& options = launch.options;
  options = parsed.options;
  // Set after the copy above, which replaces the whole struct and would wipe it.
  options.programPath = programPath;
  if (options.help) {
    out << UsageText();
    return 0;
  }
  if (options.version) {
    out << "spinsight " << SPINSIGHT_VERSION << "\n";
    return 0;
  }

  // Parse the whole script first, so a bad line fails before the game starts.
  if (!options.scriptPath.empty()) {
    std::string text;
    if (!ReadScript(options.scriptPath, text)) {
      err << "spinsight: cannot read script '" << options.scriptPath << "'\n";
      return 2;
    }
    ScriptParseResult script = ParseScript(text);
    if (script.error) {
      err << *script.error << "\n";
      return 2;
    }
    // Moved only once the script has parsed without an error, so the list never holds half a
    // script.
    launch.listCommand = std::move(script.commands);
  }

  std::string error;
  launch.runtime = Runtime::Create(options, error);
  if (!launch.runtime) {
    err << "spinsight: " << error << "\n";
    return 1;
  }
  // The driver listens to the log from the start, so the first dump has the start-up lines.
  if (isDriven || !options.scriptPath.empty())
    launch.driver = std::make_unique<ScriptDriver>(*launch.runtime, dumps, err);
  if (!launch.runtime->Start()) {
    err << "spinsight: the main scene does not load (see the log)\n";
    return 1;
  }
  return std::nullopt;
}

}  // namespace spinsight::app
