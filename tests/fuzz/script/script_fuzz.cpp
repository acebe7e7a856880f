// The automation script parser: any text gives commands or one "line N: ..." error.
#include "app/script.h"

#include <cmath>

#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const auto result = spinsight::app::ParseScript(fuzz::AsText(data, size));
  if (result.error) fuzz::Check(result.error->rfind("line ", 0) == 0, "an error names its line");
  int line = 0;
  for (const auto& command : result.commands) {
    fuzz::Check(command.line > line, "commands keep their order");
    line = command.line;
    for (float number : command.numbers) fuzz::Check(std::isfinite(number), "numbers are finite");
  }
  return 0;
}
