/*
 * Holds texture pixels and works out from them, when first asked, the forms a renderer draws from:
 * premultiplied colour, an opacity verdict, and the runs of empty and opaque texels per line. A
 * PNG with a readable header is opened for its size only, and Decoded reads its pixels once,
 * later. Each derived form carries the version it was made from: a getter returns at once when
 * that is current and otherwise rebuilds under derivedMutex. UpdatePixels raises the version,
 * which makes all three stale. Runs need opacity and premultiplied pixels, and premultiplying
 * needs opacity.
 */
#include "engine/render/texture.h"

#include <png.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>

#include "engine/assets/background_jobs.h"
#include "engine/platform/log.h"
#include "engine/render/texture_impl.h"

namespace engine {

namespace {
// Atomic, so textures made on different threads still get different serials. Counting starts at 1.
std::uint64_t NextSerial() {
  static std::atomic<std::uint64_t> next{1};
  return next++;
}

// PNG allows 2^31 - 1; far past what any texture here needs or a vector could hold.
constexpr std::uint32_t kMaxSide = 1u << 15;

struct ImageSize {
  int width, height;
};

// A PNG's size, from its signature and the IHDR chunk that must follow it.
std::optional<ImageSize> ReadPngSize(const std::string& path) {
  static constexpr std::array<unsigned char, 16> kStart = {
      0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n', 0, 0, 0, 13, 'I', 'H', 'D', 'R'};
  std::array<unsigned char, 24> head{};
  std::ifstream in(path, std::ios::binary);
  // A file shorter than 24 bytes cannot hold both sides. For FromFile an empty result only means
  // that the full decode is tried at once.
  if (!in.read(reinterpret_cast<char*>(head.data()), head.size())) return std::nullopt;
  if (!std::equal(kStart.begin(), kStart.end(), head.begin())) return std::nullopt;
  // Big-endian: the bytes 0, 0, 2, 128 give 2 * 256 + 128 = 640. Widening each byte before the
  // shift keeps a high bit out of a signed int.
  const auto be32 = [&head](std::size_t at) {
    return (std::uint32_t{head[at]} << 24) | (std::uint32_t{head[at + 1]} << 16) |
           (std::uint32_t{head[at + 2]} << 8) | std::uint32_t{head[at + 3]};
  };
  const std::uint32_t w = be32(16), h = be32(20);
  if (w == 0 || h == 0 || w > kMaxSide || h > kMaxSide) return std::nullopt;
  return ImageSize{static_cast<int>(w), static_cast<int>(h)};
}

// Frees what libpng holds for one image however the reading or writing ends.
struct PngImage {
  png_image image{};
  PngImage() { image.version = PNG_IMAGE_VERSION; }
  PngImage(const PngImage&) = delete;
  PngImage& operator=(const PngImage&) = delete;
  ~PngImage() { png_image_free(&image); }
};

// Reads a PNG as RGBA rows from the top, in one pass; empty (and `error` filled) when it cannot.
std::vector<std::uint8_t> DecodeImage(const std::string& path, int& width, int& height,
                                      std::string& error) {
  PngImage png;
  png_image& image = png.image;
  const auto failed = [&] {
    error = "cannot read image '" + path + "': " + image.message;
    return std::vector<std::uint8_t>{};
  };
  if (!png_image_begin_read_from_file(&image, path.c_str())) return failed();
  if (image.width > kMaxSide || image.height > kMaxSide) {
    error = "cannot read image '" + path + "': " + std::to_string(image.width) + "x" +
            std::to_string(image.height) + " is larger than a texture may be";
    return {};
  }
  image.format = PNG_FORMAT_RGBA;
  // Art tools write 16-bit channels in the same encoding as 8-bit ones; libpng would take
  // them as linear light and brighten every mid tone.
  image.flags |= PNG_IMAGE_FLAG_16BIT_sRGB;
  // The product is taken in size_t: at the largest size allowed, 32768 * 32768 * 4 is 2^32, one
  // more than 32 bits can hold.
  std::vector<std::uint8_t> px(std::size_t{image.width} * image.height * 4);
  if (!png_image_finish_read(&image, nullptr, px.data(), 0, nullptr)) return failed();
  width = static_cast<int>(image.width);
  height = static_cast<int>(image.height);
  return px;
}
}  // namespace

std::vector<std::uint8_t>& Texture::Impl::Decoded() {
  // Runs once per texture, and other threads asking meanwhile wait for it. Textures made from
  // memory have no file, so they leave at once with the pixels they came with.
  std::call_once(decodeOnce, [this] {
    if (file.empty()) return;
    int w = 0, h = 0;
    std::string error;
    std::vector<std::uint8_t> px = DecodeImage(file, w, h, error);
    if (error.empty() && (w != width || h != height))
      error = "image '" + file + "' is not the size its header gives";
    // The size is already known to everything that drew it: keep it, transparent.
    if (!error.empty()) {
      FallbackLog().Error("Texture: " + error);
      px.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4, 0);
    }
    pixels = std::move(px);
    file.clear();
    isDecoded = true;
  });
  return pixels;
}

Log& FallbackLog() {
  static Log log;
  return log;
}

bool SavePng(const std::string& path, const std::vector<std::uint8_t>& rgba, int width, int height,
             Log& log) {
  // The buffer must be exactly width * height * 4 bytes, as libpng is given no length and would
  // read past a shorter one.
  if (rgba.size() != static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4) {
    log.Error("Screenshot: nothing to write to '" + path + "'");
    return false;
  }
  std::error_code ec;
  const std::filesystem::path parent = std::filesystem::path(path).parent_path();
  if (!parent.empty()) std::filesystem::create_directories(parent, ec);
  PngImage png;
  png.image.width = static_cast<png_uint_32>(width);
  png.image.height = static_cast<png_uint_32>(height);
  png.image.format = PNG_FORMAT_RGBA;
  if (!png_image_write_to_file(&png.image, path.c_str(), 0, rgba.data(), 0, nullptr)) {
    log.Error("Screenshot: cannot write '" + path + "': " + png.image.message);
    return false;
  }
  return true;
}

// Defined here, where Impl is complete: the header only declares it, and unique_ptr needs the full
// type to delete it.
Texture::Texture(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
Texture::~Texture() = default;

std::shared_ptr<Texture> Texture::FromPixels(int width, int height, std::vector<std::uint8_t> rgba) {
  if (width <= 0 || height <= 0 ||
      rgba.size() != static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4)
    return nullptr;
  auto impl = std::make_unique<Impl>();
  impl->width = width;
  impl->height = height;
  impl->pixels = std::move(rgba);
  impl->isDecoded = true;
  impl->serial = NextSerial();
  return std::shared_ptr<Texture>(new Texture(std::move(impl)));
}

// Copies the pixels. The length cannot be checked from a bare pointer, so the caller must supply
// width * height * 4 readable bytes.
std::shared_ptr<Texture> Texture::FromPixels(int width, int height, const std::uint8_t* rgba) {
  if (!rgba || width <= 0 || height <= 0) return nullptr;
  const std::size_t size = static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4;
  return FromPixels(width, height, std::vector<std::uint8_t>(rgba, rgba + size));
}

std::shared_ptr<Texture> Texture::Solid(int width, int height, std::uint8_t r, std::uint8_t g,
                                        std::uint8_t b, std::uint8_t a) {
  if (width <= 0 || height <= 0) return nullptr;
  std::vector<std::uint8_t> px(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4);
  for (std::size_t i = 0; i < px.size(); i += 4) {
    px[i] = r;
    px[i + 1] = g;
    px[i + 2] = b;
    px[i + 3] = a;
  }
  return FromPixels(width, height, std::move(px));
}

// With a sound header the texture is returned before its pixels are known to be readable: the file
// must stay in place until first use, and a later failure goes to FallbackLog, not to `log`, and
// leaves the texture transparent. Otherwise the full decode runs now and gives either pixels or a
// logged reason for null.
std::shared_ptr<Texture> Texture::FromFile(const std::string& path, Log* log) {
  // A PNG is only opened for its size here; its pixels are read when first asked for.
  if (const std::optional<ImageSize> size = ReadPngSize(path)) {
    auto impl = std::make_unique<Impl>();
    impl->width = size->width;
    impl->height = size->height;
    impl->file = path;
    impl->serial = NextSerial();
    return std::shared_ptr<Texture>(new Texture(std::move(impl)));
  }
  Log& out = log ? *log : FallbackLog();
  int w = 0, h = 0;
  std::string error;
  std::vector<std::uint8_t> px = DecodeImage(path, w, h, error);
  if (!error.empty()) {
    out.Error("Texture: " + error);
    return nullptr;
  }
  return FromPixels(w, h, std::move(px));
}

int Texture::Width() const noexcept { return impl_->width; }
int Texture::Height() const noexcept { return impl_->height; }
const std::vector<std::uint8_t>& Texture::Pixels() const { return impl_->Decoded(); }
const std::vector<std::uint8_t>& Texture::PremultipliedPixels() const {
  Impl& d = *impl_;
  // Colour times an alpha of 255 is the colour: an opaque picture needs no copy.
  if (IsOpaque()) return d.Decoded();
  const std::vector<std::uint8_t>& pixels = d.Decoded();
  // The acquire pairs with the release store below: a reader that sees the current version also
  // sees the finished pixels, without the lock.
  if (d.premultipliedVersion.load(std::memory_order_acquire) == d.version.load()) return d.premultiplied;
  std::lock_guard lock(d.derivedMutex);
  const std::uint64_t version = d.version.load();
  // Checked again under the lock, as another thread may have finished the job during the wait.
  if (d.premultipliedVersion.load(std::memory_order_relaxed) != version) {
    d.premultiplied.resize(pixels.size());
    const std::uint8_t* in = pixels.data();
    std::uint8_t* out = d.premultiplied.data();
    for (std::size_t i = 0; i < pixels.size(); i += 4) {
      const unsigned a = in[i + 3];
      if (a == 255) {  // most texels: the formula below would keep the colour as it is
        std::memcpy(out + i, in + i, 4);
        continue;
      }
      // Adding 127 rounds to nearest: 200 at alpha 128 gives (25600 + 127) / 255 = 100. At alpha 0
      // all channels become 0, which is what RunsOf takes for empty.
      for (std::size_t c = 0; c < 3; ++c)
        out[i + c] = static_cast<std::uint8_t>((in[i + c] * a + 127) / 255);
      out[i + 3] = static_cast<std::uint8_t>(a);
    }
    d.premultipliedVersion.store(version, std::memory_order_release);
  }
  return d.premultiplied;
}

bool Texture::IsOpaque() const {
  Impl& d = *impl_;
  if (d.opaqueVersion.load(std::memory_order_acquire) == d.version.load()) return d.isOpaque;
  // Read through Decoded(): an image not decoded yet has no pixels to judge.
  const std::vector<std::uint8_t>& pixels = d.Decoded();
  std::lock_guard lock(d.derivedMutex);
  const std::uint64_t version = d.version.load();
  if (d.opaqueVersion.load(std::memory_order_relaxed) != version) {
    // Two texels a word; pixels come in whole texels, so an odd one is left at the end.
    std::uint64_t all = ~std::uint64_t{0};
    std::size_t i = 0;
    for (std::uint64_t two; i + 8 <= pixels.size(); i += 8) {
      std::memcpy(&two, pixels.data() + i, 8);
      all &= two;
    }
    // On a little-endian machine these bits are the two alpha bytes of a word. ANDing the words
    // keeps them set only if every alpha was 255; a single 254 clears a bit.
    constexpr std::uint64_t kAlphas = 0xff000000ff000000ull;
    // Three texels are 12 bytes: the loop stops at i = 8 and the last alpha is pixels[11].
    const bool isOddOpaque = i == pixels.size() || pixels[i + 3] == 255;
    d.isOpaque = !pixels.empty() && (all & kAlphas) == kAlphas && isOddOpaque;
    d.opaqueVersion.store(version, std::memory_order_release);
  }
  return d.isOpaque;
}

namespace {

// One line of `count` premultiplied texels, `step` bytes apart: its longest runs of empty (all
// zero) and of opaque texels.
Texture::LineRuns RunsOf(const std::uint8_t* line, int count, std::size_t step) {
  enum Kind { kOther, kEmpty, kOpaque };
  Texture::LineRuns runs;
  Kind kind = kOther;
  int first = 0;
  // Ends the current run before `end` and keeps it if strictly longer, so the earliest of equal
  // runs stays. For six texels, two empty, three opaque, one empty, the results are empty [0, 2)
  // and opaque [2, 5); the last run of 1 does not beat 2.
  auto close = [&](int end) {
    int& keptFirst = kind == kEmpty ? runs.emptyFirst : runs.opaqueFirst;
    int& keptEnd = kind == kEmpty ? runs.emptyEnd : runs.opaqueEnd;
    if (kind != kOther && end - first > keptEnd - keptFirst) keptFirst = first, keptEnd = end;
  };
  auto texel = [&](int i) {
    std::uint32_t t;
    std::memcpy(&t, line + static_cast<std::size_t>(i) * step, 4);
    const Kind now = t == 0 ? kEmpty : t >> 24 == 255 ? kOpaque : kOther;
    if (now == kind) return;
    close(i);
    kind = now, first = i;
  };
  constexpr std::uint64_t kAlphas = 0xff000000ff000000ull;
  int i = 0;
  // Along a row, four texels that carry the current run on are looked at as two words.
  for (; step == 4 && i + 4 <= count; i += 4) {
    std::uint64_t w[2];
    std::memcpy(w, line + static_cast<std::size_t>(i) * 4, 16);
    // The run simply grows, as its start is already in `first`; a block that breaks it goes texel
    // by texel to find where.
    if (kind == kEmpty && (w[0] | w[1]) == 0) continue;
    if (kind == kOpaque && (w[0] & w[1] & kAlphas) == kAlphas) continue;
    for (int k = 0; k < 4; ++k) texel(i + k);
  }
  // Handles a row's remaining texels and whole columns. Only in a texture one texel wide is a
  // column contiguous (step 4) and read in words too.
  for (; i < count; ++i) texel(i);
  close(count);
  return runs;
}

}  // namespace

// The caller holds derivedMutex. An opaque picture needs no scan: each line is one opaque run from
// end to end. A column steps by `stride`, 16 bytes for a width of 4.
void Texture::Impl::MakeRuns(bool isOpaque, const std::vector<std::uint8_t>& texels) {
  const std::size_t stride = static_cast<std::size_t>(width) * 4;
  rowRuns.resize(static_cast<std::size_t>(height));
  columnRuns.resize(static_cast<std::size_t>(width));
  for (int y = 0; y < height; ++y)
    rowRuns[static_cast<std::size_t>(y)] =
        isOpaque ? LineRuns{0, 0, 0, width} : RunsOf(texels.data() + static_cast<std::size_t>(y) * stride, width, 4);
  for (int x = 0; x < width; ++x)
    columnRuns[static_cast<std::size_t>(x)] =
        isOpaque ? LineRuns{0, 0, 0, height} : RunsOf(texels.data() + static_cast<std::size_t>(x) * 4, height, stride);
}

const std::vector<Texture::LineRuns>& Texture::RowRuns() const {
  MakeRunsOnce();
  return impl_->rowRuns;
}

const std::vector<Texture::LineRuns>& Texture::ColumnRuns() const {
  MakeRunsOnce();
  return impl_->columnRuns;
}

void Texture::MakeRunsOnce() const {
  Impl& d = *impl_;
  if (d.runsVersion.load(std::memory_order_acquire) == d.version.load()) return;
  // Both calls may take derivedMutex themselves, so they must come before it is locked here.
  const bool isOpaque = IsOpaque();
  const std::vector<std::uint8_t>& texels = PremultipliedPixels();
  std::lock_guard lock(d.derivedMutex);
  const std::uint64_t version = d.version.load();
  if (d.runsVersion.load(std::memory_order_relaxed) != version) {
    d.MakeRuns(isOpaque, texels);
    d.runsVersion.store(version, std::memory_order_release);
  }
}

void Texture::PrepareForDrawing() const {
  (void)PremultipliedPixels();
  (void)IsOpaque();
  MakeRunsOnce();
}

// Compares versions only, without the lock and without starting any work; false again after
// UpdatePixels until the forms are remade.
bool Texture::IsPreparedForDrawing() const noexcept {
  const Impl& d = *impl_;
  const std::uint64_t version = d.version.load();
  // An opaque picture has no premultiplied copy.
  return d.isDecoded && d.opaqueVersion.load() == version &&
         (d.isOpaque || d.premultipliedVersion.load() == version) && d.runsVersion.load() == version;
}

void Texture::PrepareInBackground(const std::shared_ptr<Texture>& texture, BackgroundJobs& jobs) {
  if (!texture) return;
  // Nothing to hold on to for a texture dropped before its turn.
  jobs.Post([weak = std::weak_ptr<Texture>(texture)] {
    // `held` keeps the texture alive until the preparation ends, even if its other owners let go
    // meanwhile.
    if (const std::shared_ptr<Texture> held = weak.lock()) held->PrepareForDrawing();
  });
}

std::uint64_t Texture::Serial() const noexcept { return impl_->serial; }
std::uint64_t Texture::Version() const noexcept { return impl_->version; }
void Texture::SetSmooth(bool smooth) noexcept { impl_->isSmooth = smooth; }
bool Texture::IsSmooth() const noexcept { return impl_->isSmooth; }

bool Texture::UpdatePixels(const std::uint8_t* rgba, std::size_t size) {
  // Decoding first gives the size to compare with, and means a later decode cannot overwrite the
  // new pixels.
  if (!rgba || size != impl_->Decoded().size()) return false;
  std::lock_guard lock(impl_->derivedMutex);
  // Copied in place, so references from Pixels stay valid. Under the lock, the new bytes and the
  // new version appear together to a thread about to remake a derived form.
  std::memcpy(impl_->pixels.data(), rgba, size);
  ++impl_->version;
  return true;
}

}  // namespace engine
