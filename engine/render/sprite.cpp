/*
 * Builds sprites from textures already in memory or from a PNG with an optional JSON file beside
 * it, and registers the loaders that serve `.png` assets. Load fetches the texture, wraps it with
 * the default pivot and scale through Create, then lets ApplySidecar overwrite those settings in
 * place. Failures travel as text: an empty string means success, and a bad sidecar costs the whole
 * sprite rather than falling back to the defaults.
 */
#include "engine/render/sprite.h"

#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/core/json_text.h"
#include "engine/render/texture.h"
#include "engine/assets/field_codec.h"
#include "engine/assets/resource_loader.h"
#include "engine/platform/log.h"

namespace engine {

std::shared_ptr<Sprite> Sprite::Create(std::shared_ptr<Texture> texture, Vec2 pivot,
                                       float pixelsPerUnit) {
  if (!texture) return nullptr;
  // Measured before the move below, which leaves `texture` null.
  const PixelRect whole{0, 0, static_cast<float>(texture->Width()),
                        static_cast<float>(texture->Height())};
  return Create(std::move(texture), whole, pivot, pixelsPerUnit);
}

std::shared_ptr<Sprite> Sprite::Create(std::shared_ptr<Texture> texture, PixelRect rect,
                                       Vec2 pivot, float pixelsPerUnit) {
  // WorldSize divides by pixelsPerUnit, so zero and negative values stop here.
  if (!texture || pixelsPerUnit <= 0.0f) return nullptr;
  auto sprite = std::make_shared<Sprite>();
  sprite->texture = std::move(texture);
  sprite->rect = rect;
  sprite->pivot = pivot;
  sprite->pixelsPerUnit = pixelsPerUnit;
  return sprite;
}

namespace {

// A finite number within the authored bound, as a float (a larger double does not convert).
bool ReadFloat(const nlohmann::json& v, float& out) {
  if (!v.is_number()) return false;
  const double d = v.get<double>();
  if (!std::isfinite(d) || std::fabs(d) > codec::kMaxAuthoredNumber) return false;
  out = static_cast<float>(d);
  return true;
}

// The length must match exactly. On failure `out` may hold the elements read so far, so callers
// must not use it.
bool ReadFloats(const nlohmann::json& v, std::size_t count, float* out) {
  if (!v.is_array() || v.size() != count) return false;
  for (std::size_t i = 0; i < count; ++i)
    if (!ReadFloat(v[i], out[i])) return false;
  return true;
}

// Applies the sidecar to `sprite`; an error text, empty when fine.
std::string ApplySidecar(const std::string& path, Sprite& sprite) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return "cannot read '" + path + "'";
  const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  const auto doc = ReadJson(text);
  if (!doc || !doc->is_object()) return "'" + path + "' is not a JSON object";
  // The settings do not depend on each other, so key order is irrelevant. An error can leave
  // earlier keys applied, so the caller must drop the sprite.
  for (const auto& [key, value] : doc->items()) {
    if (key == "pivot") {
      float p[2];
      if (!ReadFloats(value, 2, p)) return "'" + path + "': pivot must be [x, y]";
      sprite.pivot = {p[0], p[1]};
    } else if (key == "pixelsPerUnit") {
      float pixelsPerUnit = 0.0f;
      // Compared with zero after narrowing: 1e-60 is positive as a double but becomes 0 as a
      // float, and is refused.
      if (!ReadFloat(value, pixelsPerUnit) || pixelsPerUnit <= 0.0f)
        return "'" + path + "': pixelsPerUnit must be a positive number up to " +
               codec::NumberText(codec::kMaxAuthoredNumber);
      sprite.pixelsPerUnit = pixelsPerUnit;
    } else if (key == "rect") {
      float r[4];
      if (!ReadFloats(value, 4, r)) return "'" + path + "': rect must be [x, y, width, height]";
      const auto tw = static_cast<float>(sprite.texture->Width());
      const auto th = static_cast<float>(sprite.texture->Height());
      // Touching the far edge is allowed: in a 64 x 64 image [48, 0, 16, 16] ends at 64 and
      // passes, while a width of 17 ends at 65 and fails.
      if (r[0] < 0 || r[1] < 0 || r[2] <= 0 || r[3] <= 0 || r[0] + r[2] > tw || r[1] + r[3] > th)
        return "'" + path + "': rect lies outside the " + std::to_string(sprite.texture->Width()) +
               " x " + std::to_string(sprite.texture->Height()) + " image";
      sprite.rect = {r[0], r[1], r[2], r[3]};
    } else {
      return "'" + path + "': unknown key '" + key + "'";
    }
  }
  return {};
}

std::shared_ptr<Sprite> LoadSpriteAsset(const AssetRequest& request) {
  return Sprite::Load(request.file, request.error);
}

std::shared_ptr<Texture> LoadTextureAsset(const AssetRequest& request) {
  Log quiet(false);
  // Each logged line replaces the one before, so the request ends up with the last.
  quiet.AddSink([&request](Log::Level, std::string_view line) { request.error = line; });
  return Texture::FromFile(request.file, &quiet);
}

}  // namespace

SPINSIGHT_REGISTER_ASSET_LOADER(Sprite, LoadSpriteAsset, {".png"});
SPINSIGHT_REGISTER_ASSET_LOADER(Texture, LoadTextureAsset, {".png"});

std::shared_ptr<Sprite> Sprite::Load(const std::string& pngPath, std::string& error) {
  error.clear();
  Log quiet(false);  // the caller reports `error`
  quiet.AddSink([&error](Log::Level, std::string_view line) { error = line; });
  auto texture = Texture::FromFile(pngPath, &quiet);
  if (!texture) {
    // Keeps the promise that a null result comes with a reason, even if nothing was logged.
    if (error.empty()) error = "cannot read the image '" + pngPath + "'";
    return nullptr;
  }
  auto sprite = Create(std::move(texture));
  const std::string sidecar = pngPath + ".json";
  std::error_code ec;
  // With `ec` a failed check does not throw; it counts as no sidecar.
  if (std::filesystem::exists(sidecar, ec)) {
    error = ApplySidecar(sidecar, *sprite);
    if (!error.empty()) return nullptr;
  }
  return sprite;
}

}  // namespace engine
