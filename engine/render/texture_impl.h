#pragma once
// Private to engine/render.
#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

#include "engine/render/texture.h"

namespace engine {

struct Texture::Impl {
  int width = 0, height = 0;
  std::vector<std::uint8_t> pixels;  // read through Decoded(): empty until a file is decoded
  std::string file;                  // a PNG whose pixels are not read yet, or empty
  std::once_flag decodeOnce;
  std::atomic<bool> isDecoded{false};  // set once `pixels` holds what the file gave
  std::uint64_t serial = 0;
  // Written under `derivedMutex` (UpdatePixels); read anywhere.
  std::atomic<std::uint64_t> version{0};
  bool isSmooth = true;
  // What is worked out from the pixels, once per version, by whichever thread asks first
  // (a draw, or a background preparation): made under `derivedMutex`, and read without it
  // once its version is stored.
  std::mutex derivedMutex;
  std::vector<std::uint8_t> premultiplied;
  std::atomic<std::uint64_t> premultipliedVersion{~std::uint64_t{0}};
  // Every texel's alpha is 255, as of opaqueVersion.
  std::atomic<bool> isOpaque{false};
  std::atomic<std::uint64_t> opaqueVersion{~std::uint64_t{0}};
  std::vector<Texture::LineRuns> rowRuns, columnRuns;
  std::atomic<std::uint64_t> runsVersion{~std::uint64_t{0}};  // of both

  // Both kinds of runs from the premultiplied texels (under derivedMutex).
  void MakeRuns(bool isOpaque, const std::vector<std::uint8_t>& texels);
  // The pixels, decoded from the file on first use (by any thread).
  std::vector<std::uint8_t>& Decoded();
};

// Where errors go when the caller gave no log.
Log& FallbackLog();
// Writes RGBA rows (from the top) as a PNG, creating the folder; false and logged on failure.
bool SavePng(const std::string& path, const std::vector<std::uint8_t>& rgba, int width, int height,
             Log& log);

}  // namespace engine
