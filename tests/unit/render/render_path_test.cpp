// Which path draws the window, from what the renderer says it is.
#include <gtest/gtest.h>

#include "engine/render/render_path.h"

namespace {

using engine::RenderPath;

struct PathCase {
  const char* sdlName;
  const char* glRenderer;
  const char* override;
  RenderPath want;
};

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
  for (const PathCase& c : cases)
    EXPECT_EQ(engine::ChooseRenderPath(c.sdlName, c.glRenderer, c.override), c.want)
        << c.sdlName << " / " << c.glRenderer << " / override '" << c.override << "'";
}

}  // namespace
