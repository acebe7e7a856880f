// The remote configuration: any answer (here served as a file through remote_config_url) is
// applied or refused, and the values it leaves saved are read again at the next launch.
#include <fstream>

#include "fuzz_support.h"
#include "services/bridge.h"
#include "services/qu_crossinstall.h"
#include "services/service_control.h"
#include "services_world.h"

namespace {

const std::filesystem::path& AnswerFile() {
  static const TestFolder folder;
  static const std::filesystem::path file = folder.Path() / "remote.json";
  return file;
}

void Launch(services_test::ServicesWorld& world) {
  world.Add<spinsight::Bridge>("Bridge");
  auto* cross = world.Add<spinsight::QUcrossinstall>("QUcrossinstall");
  world.Add<spinsight::ServiceControl>("ServiceControl");
  world.Frames(10);
  fuzz::Check(world.RunUntil([&] { return cross->ActiveDownloads() == 0; }, 10),
              "downloads end");
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::KeepOffTheNetwork();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::ofstream(AnswerFile(), std::ios::binary | std::ios::trunc)
      .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  services_test::ServicesWorld world({{"remote_config_url", AnswerFile().string()}});
  Launch(world);
  world.Restart();
  Launch(world);
  return 0;
}
