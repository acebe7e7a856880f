/*
 * Starts the game from the command line, then lets the script driver, one headless frame or the
 * window's loop decide the exit code.
 */
#include <iostream>

#include "app/launch.h"

using namespace spinsight::app;

int main(int argc, char** argv) {
  Launch launch;
  if (auto code = StartFromCommandLine(std::vector<std::string>(argv + 1, argv + argc),
                                       argc > 0 ? argv[0] : "spinsight", launch, std::cout, std::cerr,
                                       std::cout))
    return *code;
  launch.runtime->EndWithProcess();
  // Checked before `headless`, so a script also runs in a window.
  if (launch.driver) return launch.driver->Run(launch.listCommand);
  if (launch.options.headless) {
    launch.runtime->Frame();  // start-up only: a headless run without a script has nothing to do
    return 0;
  }
  return launch.runtime->RunWindowed();
}
