#pragma once
#include <filesystem>
#include <optional>
#include <string_view>

namespace engine {

// Who draws a window's frames: the GPU through SDL, or the game's own software renderer.
enum class RenderPath { Hardware, Software };

// The environment variable that overrides the choice: "software" or "hardware".
inline constexpr const char* kRenderPathVariable = "SPINSIGHT_RENDERER";

// True for the GL rasterisers that run on the CPU: drawing through them costs more than our
// own software path, which is exact besides.
[[nodiscard]] bool IsSoftwareRasteriser(std::string_view glRenderer);

// The path for a window whose accelerated SDL renderer is `sdlName` ("opengl", "software", ...)
// with `glRenderer` its GL_RENDERER string (empty when it is not GL); `override` is the
// variable above (empty when unset; anything else than its two words is ignored).
[[nodiscard]] RenderPath ChooseRenderPath(std::string_view sdlName, std::string_view glRenderer,
                                          std::string_view override);

// True when `devices` holds a GPU's device node (dri/*, nvidiactl). Without one every GL there
// is draws on the CPU.
[[nodiscard]] bool HasGpuDevice(const std::filesystem::path& devices = "/dev");

// The path when it is known before any GL is made, which costs more than the rest of a
// window's start: software when told so or when there is no GPU (unless told "hardware").
// Nothing when GL has to be asked.
[[nodiscard]] std::optional<RenderPath> ChooseRenderPathBeforeGl(bool hasGpuDevice,
                                                                 std::string_view override);

}  // namespace engine
