#include <memory>
#include <string>

#include "engine/assets/resource_loader.h"
#include "engine/ui/font.h"

namespace engine {

namespace {

// The face every font falls back on for symbols it lacks (stars, arrows).
constexpr const char* kSymbolFont = "fonts/DejaVuSans-Bold.ttf";

std::shared_ptr<Font> LoadFont(const AssetRequest& request) {
  auto font = Font::FromFile(request.file, request.error);
  if (!font) return nullptr;
  const std::string symbols = request.loader.ResolveFile(kSymbolFont);
  if (!symbols.empty() && symbols != request.file) {
    std::string ignored;  // without the symbol face text still draws, with boxes for symbols
    font->SetFallback(std::static_pointer_cast<Font>(
        request.loader.LoadErased(typeid(Font), kSymbolFont, &ignored)));
  }
  return font;
}

}  // namespace

SPINSIGHT_REGISTER_ASSET_LOADER(Font, LoadFont, {".ttf", ".otf"});

}  // namespace engine
