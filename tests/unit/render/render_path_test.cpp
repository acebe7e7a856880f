// Which path draws the window, from what the renderer says it is.
#include <gtest/gtest.h>

#include <fstream>
#include <optional>

#include "engine/render/render_path.h"

namespace {

using engine::RenderPath;

// The first three fields are passed to ChooseRenderPath in this order; an empty override asks for
// nothing.
struct PathCase {
  const char* sdlName;
  const char* glRenderer;
  const char* override;
  RenderPath want;
};

// A known override wins, in either letter case. Otherwise the renderer string decides, also
// regardless of case. The Radeon row guards against matching too much: its string mentions LLVM,
// as llvmpipe's does, yet it is hardware.
TEST(RenderPathChoice, CpuRasterisersGoToOurSoftwarePathUnlessOverridden) {
  const PathCase cases[] = {
      {"opengl", "llvmpipe (LLVM 15.0.6, 256 bits)", "", RenderPath::Software},
      {"opengles2", "softpipe", "", RenderPath::Software},
      {"opengl", "Google SwiftShader", "", RenderPath::Software},
      {"opengl", "LLVMPIPE", "", RenderPath::Software},
      {"opengl", "Mesa Intel(R) UHD Graphics 620 (KBL GT2)", "", RenderPath::Hardware},
      {"opengl", "AMD Radeon RX 580 (radeonsi, polaris10, LLVM 15.0.6, DRM 3.49)", "",
       RenderPath::Hardware},
      {"vulkan", "", "", RenderPath::Hardware},  // not GL: no string to go by
      {"software", "", "", RenderPath::Software},
      {"", "", "", RenderPath::Software},
      {"opengl", "llvmpipe (LLVM 15.0.6, 256 bits)", "hardware", RenderPath::Hardware},
      {"opengl", "Mesa Intel(R) UHD Graphics 620", "software", RenderPath::Software},
      {"opengl", "Mesa Intel(R) UHD Graphics 620", "Software", RenderPath::Software},
      {"opengl", "llvmpipe", "fast", RenderPath::Software},  // an unknown word changes nothing
      {"opengl", "Mesa Intel(R) UHD Graphics 620", "fast", RenderPath::Hardware},
  };
  // EXPECT lets the loop go on, so one run reports each row that fails.
  for (const PathCase& c : cases)
    EXPECT_EQ(engine::ChooseRenderPath(c.sdlName, c.glRenderer, c.override), c.want)
        << c.sdlName << " / " << c.glRenderer << " / override '" << c.override << "'";
}

TEST(RenderPathChoice, WithoutAGpuNoGlIsMadeToAskUnlessHardwareIsAskedFor) {
  struct Case {
    bool hasGpu;
    const char* override;
    // Empty means nothing is settled yet and the choice is left until GL can be asked.
    std::optional<RenderPath> want;
  };
  // No GPU settles on software unless hardware is asked for, and an unknown word such as "fast"
  // does not count as asking. With a GPU, only the software override settles it this early.
  const Case cases[] = {
      {false, "", RenderPath::Software},
      {false, "fast", RenderPath::Software},
      {false, "hardware", std::nullopt},
      {false, "Software", RenderPath::Software},
      {true, "", std::nullopt},
      {true, "hardware", std::nullopt},
      {true, "software", RenderPath::Software},
  };
  for (const Case& c : cases)
    EXPECT_EQ(engine::ChooseRenderPathBeforeGl(c.hasGpu, c.override), c.want)
        << c.hasGpu << " / override '" << c.override << "'";
}

// The folder to search is a parameter, so made-up device trees stand in for the real one; empty
// plain files are enough to be found.
TEST(RenderPathChoice, AGpuIsADriOrNvidiaDeviceNode) {
  const auto root = std::filesystem::path(::testing::TempDir()) / "render_path_devices";
  // Clears what an interrupted run may have left, since a stray file could turn an expected "no"
  // into a "yes".
  std::filesystem::remove_all(root);
  std::filesystem::create_directories(root / "none");
  EXPECT_FALSE(engine::HasGpuDevice(root / "none"));
  // A dri folder by itself is no GPU; a node such as renderD128 has to be in it.
  std::filesystem::create_directories(root / "empty_dri" / "dri");
  EXPECT_FALSE(engine::HasGpuDevice(root / "empty_dri"));
  std::filesystem::create_directories(root / "dri" / "dri");
  // The temporary stream closes at the end of the statement, so the file exists before the check.
  std::ofstream(root / "dri" / "dri" / "renderD128") << "";
  EXPECT_TRUE(engine::HasGpuDevice(root / "dri"));
  std::filesystem::create_directories(root / "nvidia");
  std::ofstream(root / "nvidia" / "nvidiactl") << "";
  EXPECT_TRUE(engine::HasGpuDevice(root / "nvidia"));
  std::filesystem::remove_all(root);
}

}  // namespace
