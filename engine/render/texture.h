#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace engine {

class BackgroundJobs;
class Log;

// Pixels in memory (RGBA, 8 bits a channel, straight alpha, first row at the top). Renderers
// upload a texture on first use and again after UpdatePixels, so textures can be made before
// any renderer exists and shared between renderers.
class Texture {
 public:
  // Null (and an error logged when `log` is given) when the file cannot be read.
  [[nodiscard]] static std::shared_ptr<Texture> FromFile(const std::string& path, Log* log = nullptr);
  // `rgba` holds width * height * 4 bytes; a size mismatch gives null.
  [[nodiscard]] static std::shared_ptr<Texture> FromPixels(int width, int height,
                                                           const std::uint8_t* rgba);
  [[nodiscard]] static std::shared_ptr<Texture> FromPixels(int width, int height,
                                                           std::vector<std::uint8_t> rgba);
  // A width × height texture of one colour (components 0..255).
  [[nodiscard]] static std::shared_ptr<Texture> Solid(int width, int height, std::uint8_t r,
                                                      std::uint8_t g, std::uint8_t b,
                                                      std::uint8_t a = 255);

  Texture(const Texture&) = delete;
  Texture& operator=(const Texture&) = delete;
  ~Texture();

  [[nodiscard]] int Width() const noexcept;
  [[nodiscard]] int Height() const noexcept;
  // A PNG file's pixels are decoded here, on first use; its size is known from the start.
  [[nodiscard]] const std::vector<std::uint8_t>& Pixels() const;
  // The pixels with colour multiplied by alpha, made on first use after a change.
  [[nodiscard]] const std::vector<std::uint8_t>& PremultipliedPixels() const;
  // Every texel fully opaque (worked out on first use after a change).
  [[nodiscard]] bool IsOpaque() const;
  // Per texel row from the top (or per column from the left), its longest run of fully
  // transparent texels and its longest of fully opaque ones, each as [first, end) along the
  // line (empty runs are first == end). A renderer skips the first and need not blend the
  // second; worked out on first use after a change.
  struct LineRuns {
    int emptyFirst = 0, emptyEnd = 0, opaqueFirst = 0, opaqueEnd = 0;
  };
  [[nodiscard]] const std::vector<LineRuns>& RowRuns() const;
  [[nodiscard]] const std::vector<LineRuns>& ColumnRuns() const;
  // Does now what the first draw would (decodes, premultiplies, judges opacity, finds the
  // runs), on any thread; a draw meanwhile waits for what it needs instead of doing it twice.
  void PrepareForDrawing() const;
  // Nothing is left for the next draw to work out.
  [[nodiscard]] bool IsPreparedForDrawing() const noexcept;
  // PrepareForDrawing on `jobs`' thread; a texture dropped before its turn is skipped. Not for
  // textures changed by UpdatePixels, which the drawing thread alone touches.
  static void PrepareInBackground(const std::shared_ptr<Texture>& texture, BackgroundJobs& jobs);
  // Replaces the pixels (same size; a mismatch is ignored and returns false), e.g. a video frame.
  bool UpdatePixels(const std::uint8_t* rgba, std::size_t size);
  // Smooth (bilinear) scaling when the renderer supports it; off draws nearest texels.
  void SetSmooth(bool smooth) noexcept;
  [[nodiscard]] bool IsSmooth() const noexcept;

  // Never reused in the process; renderers key their uploads on it.
  [[nodiscard]] std::uint64_t Serial() const noexcept;
  // Bumped by UpdatePixels.
  [[nodiscard]] std::uint64_t Version() const noexcept;

  struct Impl;

 private:
  explicit Texture(std::unique_ptr<Impl> impl);
  void MakeRunsOnce() const;
  std::unique_ptr<Impl> impl_;
};

}  // namespace engine
