/*
 * Decides whether frames are drawn by hardware or software, from an override word, renderer names
 * and device nodes. ChooseRenderPathBeforeGl needs only the override and a device flag; when it
 * returns nothing, ChooseRenderPath can settle the matter from the names.
 */
#include "engine/render/render_path.h"

#include <algorithm>
#include <array>
#include <cctype>

namespace engine {

namespace {

bool ContainsNoCase(std::string_view text, std::string_view word) {
  return std::search(text.begin(), text.end(), word.begin(), word.end(), [](char a, char b) {
           // The casts matter because tolower is undefined for negative char values other than
           // EOF.
           return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
         }) != text.end();
}

bool EqualsNoCase(std::string_view a, std::string_view b) {
  // Equal lengths leave only one place to match, the start. Two empty strings compare as unequal,
  // since the search then returns the end.
  return a.size() == b.size() && ContainsNoCase(a, b);
}

}  // namespace

bool IsSoftwareRasteriser(std::string_view glRenderer) {
  static constexpr std::array<std::string_view, 3> kCpuRasterisers{"llvmpipe", "softpipe", "swiftshader"};
  return std::any_of(kCpuRasterisers.begin(), kCpuRasterisers.end(),
                     [glRenderer](std::string_view w) { return ContainsNoCase(glRenderer, w); });
}

RenderPath ChooseRenderPath(std::string_view sdlName, std::string_view glRenderer,
                            std::string_view override) {
  if (EqualsNoCase(override, "software")) return RenderPath::Software;
  if (EqualsNoCase(override, "hardware")) return RenderPath::Hardware;
  if (sdlName.empty() || EqualsNoCase(sdlName, "software")) return RenderPath::Software;
  return IsSoftwareRasteriser(glRenderer) || IsSoftwareRasteriser(sdlName) ? RenderPath::Software
                                                                            : RenderPath::Hardware;
}

bool HasGpuDevice(const std::filesystem::path& devices) {
  // With an error code a missing folder sets ec instead of throwing, and counts as no device, as
  // does an empty dri folder.
  std::error_code ec;
  if (std::filesystem::exists(devices / "nvidiactl", ec)) return true;
  const std::filesystem::directory_iterator dri(devices / "dri", ec);
  return !ec && dri != std::filesystem::directory_iterator();
}

std::optional<RenderPath> ChooseRenderPathBeforeGl(bool hasGpuDevice, std::string_view override) {
  if (EqualsNoCase(override, "software")) return RenderPath::Software;
  if (EqualsNoCase(override, "hardware") || hasGpuDevice) return std::nullopt;
  return RenderPath::Software;
}

}  // namespace engine
