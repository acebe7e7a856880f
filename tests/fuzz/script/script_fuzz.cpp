// The automation script parser: any text gives commands or one "line N: ..." error, and no
// command may run longer than the stated limit.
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
    using Kind = spinsight::app::ScriptCommand::Kind;
    const bool isTimed = command.kind == Kind::Wait || command.kind == Kind::Drag ||
                         (command.kind == Kind::Turn && command.numbers.size() == 2);
    if (isTimed)
      fuzz::Check(command.numbers.back() <= spinsight::app::kMaxScriptSeconds, "times are bounded");
  }
  return 0;
}
