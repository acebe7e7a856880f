// The template and level parser: any file text builds a tree of the game's own components or
// gives one error line naming file, node and field.
#include "engine/assets/resource_loader.h"
#include "engine/assets/template.h"
#include "engine/core/node.h"
#include "engine/platform/log.h"
#include "fuzz_support.h"
#include "game/game_kinds.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  engine::Log log{false};
  std::vector<std::string> listErrors;
  log.AddSink([&](engine::Log::Level level, std::string_view line) {
    if (level == engine::Log::Level::Error) listErrors.emplace_back(line);
  });
  // Nested templates and assets resolve against the game's data, as a level's do.
  engine::ResourceLoader loader(SPINSIGHT_DATA_DIR, &log, spinsight::GameKinds());
  const auto tpl = loader.ParseTemplateText(fuzz::AsText(data, size), "levels/fuzz.json");
  if (!tpl) {
    fuzz::Check(!listErrors.empty(), "a refused template says why");
    fuzz::Check(listErrors.front().rfind("levels/fuzz.json: ", 0) == 0, "the error names the file");
    return 0;
  }
  engine::Node holder{"Holder"};
  loader.Instantiate(*tpl, &holder);
  return 0;
}
