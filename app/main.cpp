#include <fstream>
#include <iostream>
#include <memory>
#include <sstream>

#include "app/options.h"
#include "app/runtime.h"
#include "app/script.h"
#include "app/script_driver.h"

#ifndef SPINSIGHT_VERSION
#define SPINSIGHT_VERSION "0"
#endif

using namespace spinsight::app;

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

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  OptionsResult parsed = ParseOptions(args);
  if (parsed.error) {
    std::cerr << "spinsight: " << *parsed.error << "\n" << UsageText();
    return 2;
  }
  Options options = parsed.options;
  options.programPath = argc > 0 ? argv[0] : "spinsight";
  if (options.help) {
    std::cout << UsageText();
    return 0;
  }
  if (options.version) {
    std::cout << "spinsight " << SPINSIGHT_VERSION << "\n";
    return 0;
  }

  // Parse the whole script first, so a bad line fails before the game starts.
  ScriptParseResult script;
  if (!options.scriptPath.empty()) {
    std::string text;
    if (!ReadScript(options.scriptPath, text)) {
      std::cerr << "spinsight: cannot read script '" << options.scriptPath << "'\n";
      return 2;
    }
    script = ParseScript(text);
    if (script.error) {
      std::cerr << *script.error << "\n";
      return 2;
    }
  }

  std::string error;
  auto runtime = Runtime::Create(options, error);
  if (!runtime) {
    std::cerr << "spinsight: " << error << "\n";
    return 1;
  }
  // The driver listens to the log from the start, so the first dump has the start-up lines.
  std::unique_ptr<ScriptDriver> driver;
  if (!options.scriptPath.empty()) driver = std::make_unique<ScriptDriver>(*runtime, std::cout, std::cerr);
  if (!runtime->Start()) {
    std::cerr << "spinsight: the main scene does not load (see the log)\n";
    return 1;
  }
  if (driver) return driver->Run(script.commands);
  if (options.headless) {
    runtime->Frame();  // start-up only: a headless run without a script has nothing to do
    return 0;
  }
  return runtime->RunWindowed();
}
