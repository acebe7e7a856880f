// The settings loader: any file text loads or gives error lines; every value reads back.
#include "engine/platform/settings.h"

#include "engine/platform/log.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  engine::Log log{false};
  engine::Settings settings{&log};
  settings.LoadText(fuzz::AsText(data, size), "fuzz.json");
  for (const std::string& key : settings.Keys()) {
    fuzz::Check(settings.Has(key), "a listed key is there");
    (void)settings.GetString(key);
    (void)settings.GetInt(key, -1);
    (void)settings.GetFloat(key, -1);
    (void)settings.GetBool(key);
  }
  return 0;
}
