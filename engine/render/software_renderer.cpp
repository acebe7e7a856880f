#include "engine/render/software_renderer.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "engine/platform/log.h"
#include "engine/render/texture.h"
#include "engine/render/texture_impl.h"

namespace engine {

static_assert(std::endian::native == std::endian::little, "pixels are read as RGBA words");

namespace {

int ToByte(float v) { return static_cast<int>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); }

// Pixels are handled as 32-bit words, R in the low byte and A in the high byte, two channels
// at a time (R and B, G and A) in 16-bit lanes.
constexpr std::uint32_t kLanes = 0x00ff00ffu;

inline std::uint32_t Load(const std::uint8_t* p) {
  std::uint32_t v;
  std::memcpy(&v, p, 4);
  return v;
}
inline void Store(std::uint8_t* p, std::uint32_t v) { std::memcpy(p, &v, 4); }

// Each 16-bit lane divided by 255, rounded (exact for lanes up to 255 * 255).
inline std::uint32_t Div255(std::uint32_t lanes) {
  lanes += 0x00800080u;
  return ((lanes + ((lanes >> 8) & kLanes)) >> 8) & kLanes;
}

// Every channel times k / 256, k in 0..256.
inline std::uint32_t Scale256(std::uint32_t p, std::uint32_t k) {
  const std::uint32_t rb = (((p & kLanes) * k) >> 8) & kLanes;
  const std::uint32_t ga = ((p >> 8) & kLanes) * k & ~kLanes;
  return rb | ga;
}

// Premultiplied source over the screen (whose pixels are opaque colours).
inline void Over(std::uint8_t* d, std::uint32_t src) {
  const std::uint32_t a = src >> 24;
  if (a == 255) {
    Store(d, src);
    return;
  }
  if (src == 0) return;
  const std::uint32_t inv = 255 - a, dst = Load(d);
  const std::uint32_t rb = Div255((dst & kLanes) * inv);
  const std::uint32_t ga = Div255(((dst >> 8) & kLanes) * inv);
  Store(d, src + (rb | (ga << 8)));
}

// One colour stored over a run of screen pixels.
void StoreSpan(std::uint8_t* d, std::uint8_t* end, std::uint32_t colour) {
#if defined(__SSE2__)
  const __m128i four = _mm_set1_epi32(static_cast<int>(colour));
  for (; end - d >= 16; d += 16) _mm_storeu_si128(reinterpret_cast<__m128i*>(d), four);
#endif
  for (; d < end; d += 4) Store(d, colour);
}

// One premultiplied colour over a run of screen pixels, as Over does it pixel by pixel.
void FillSpan(std::uint8_t* d, std::uint8_t* end, std::uint32_t src) {
  if (src >> 24 == 255) {
    StoreSpan(d, end, src);
    return;
  }
#if defined(__SSE2__)
  // Four pixels at a time, in 16-bit lanes: the same rounding as Div255.
  const __m128i zero = _mm_setzero_si128();
  const __m128i inv = _mm_set1_epi16(static_cast<short>(255 - (src >> 24)));
  const __m128i bias = _mm_set1_epi16(0x80);
  const __m128i colour = _mm_unpacklo_epi8(_mm_set1_epi32(static_cast<int>(src)), zero);
  auto blend = [&](__m128i dst) {
    __m128i t = _mm_add_epi16(_mm_mullo_epi16(dst, inv), bias);
    t = _mm_srli_epi16(_mm_add_epi16(t, _mm_srli_epi16(t, 8)), 8);
    return _mm_add_epi16(t, colour);
  };
  for (; end - d >= 16; d += 16) {
    const __m128i px = _mm_loadu_si128(reinterpret_cast<const __m128i*>(d));
    const __m128i out = _mm_packus_epi16(blend(_mm_unpacklo_epi8(px, zero)), blend(_mm_unpackhi_epi8(px, zero)));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(d), out);
  }
#endif
  for (; d < end; d += 4) Over(d, src);
}

#if !defined(__SSE2__)  // the SSE2 blender does this four channels at a time
// The four texels around a point, weighted by its position between them (wx, wy out of 256).
inline std::uint32_t Bilinear(std::uint32_t p00, std::uint32_t p10, std::uint32_t p01, std::uint32_t p11,
                              std::uint32_t wx, std::uint32_t wy) {
  // Weights that sum to 256, so each lane stays below 16 bits.
  const std::uint32_t w11 = (wx * wy + 128) >> 8, w10 = wx - w11, w01 = wy - w11, w00 = 256 - wx - wy + w11;
  const std::uint32_t rb = (((p00 & kLanes) * w00 + (p10 & kLanes) * w10 + (p01 & kLanes) * w01 +
                             (p11 & kLanes) * w11 + 0x00800080u) >> 8) & kLanes;
  const std::uint32_t ga = (((p00 >> 8) & kLanes) * w00 + ((p10 >> 8) & kLanes) * w10 +
                            ((p01 >> 8) & kLanes) * w01 + ((p11 >> 8) & kLanes) * w11 + 0x00800080u) & ~kLanes;
  return rb | ga;
}
#endif

inline std::uint32_t Premultiplied(Color c) {
  const auto a = static_cast<std::uint32_t>(ToByte(c.a));
  auto channel = [a](float v) { return (static_cast<std::uint32_t>(ToByte(v)) * a + 127) / 255; };
  return channel(c.r) | channel(c.g) << 8 | channel(c.b) << 16 | a << 24;
}

// Per-channel tint factors k / 256 (R, G, B, A), each 0..256.
struct Tint {
  std::uint32_t r, g, b, a;
};

#if defined(__SSE2__)
// Bilinear sample, tint and blend over the screen pixel in one go, one pixel or two at a time.
// The same integer steps as the scalar path below, so the same bytes: every product and sum
// fits its lane, and the blend's special cases (opaque, empty) need no branch.
class BilinearBlender {
 public:
  explicit BilinearBlender(Tint k)
      : tint_(_mm_setr_epi16(static_cast<short>(k.r), static_cast<short>(k.g), static_cast<short>(k.b),
                             static_cast<short>(k.a), static_cast<short>(k.r), static_cast<short>(k.g),
                             static_cast<short>(k.b), static_cast<short>(k.a))) {}
  void operator()(std::uint8_t* d, std::uint32_t p00, std::uint32_t p10, std::uint32_t p01,
                  std::uint32_t p11, std::uint32_t wx, std::uint32_t wy) const {
    const __m128i above = _mm_unpacklo_epi32(_mm_cvtsi32_si128(static_cast<int>(p00)), _mm_cvtsi32_si128(static_cast<int>(p10)));
    const __m128i below = _mm_unpacklo_epi32(_mm_cvtsi32_si128(static_cast<int>(p01)), _mm_cvtsi32_si128(static_cast<int>(p11)));
    One<false>(d, Sampled(above, below, wx, wy));
  }
  // Two neighbouring pixels, each from the 2 × 2 texels whose top left `a` (then `b`) points
  // at, rows `stride` bytes apart.
  void TwoAt(std::uint8_t* d, const std::uint8_t* a, std::uint32_t wxa, std::uint32_t wya, const std::uint8_t* b,
             std::uint32_t wxb, std::uint32_t wyb, std::size_t stride) const {
    Two<false>(d, Sampled(Pair(a), Pair(a + stride), wxa, wya), Sampled(Pair(b), Pair(b + stride), wxb, wyb));
  }
  // `count` pixels along one line of texels: a row's (kIsColumn false; `line` points at the
  // row, `still` is the vertical weight) or a column's (`line` points at its top texel, `still`
  // is the horizontal weight). The first pixel is at g (16.16) along the line, each next one
  // `step` on; every 2 × 2 texels lie inside the texture. Covering (every texel opaque, the
  // tint's alpha whole), the samples are stored: they hide the screen.
  template <bool kIsCover, bool kIsColumn>
  void AlongLine(std::uint8_t* d, long long count, const std::uint8_t* line, std::size_t stride,
                 std::uint32_t still, int g, int step) const {
    auto sample = [&](int f) {
      const std::uint32_t moving = static_cast<std::uint32_t>(f >> 8) & 255u;
      const std::size_t at = static_cast<std::size_t>(f >> 16) * (kIsColumn ? stride : 4);
      const std::uint8_t* p = line + at;
      return kIsColumn ? Sampled(Pair(p), Pair(p + stride), still, moving)
                       : Sampled(Pair(p), Pair(p + stride), moving, still);
    };
    for (; count >= 2; count -= 2, d += 8, g += 2 * step) Two<kIsCover>(d, sample(g), sample(g + step));
    if (count == 1) One<kIsCover>(d, sample(g));
  }

 private:
  // A texel and its right neighbour, in the low eight bytes.
  static __m128i Pair(const std::uint8_t* p) { return _mm_loadl_epi64(reinterpret_cast<const __m128i*>(p)); }
  // One pixel's channels from the texel pairs above and below the point, weighted by its place
  // between them (wx, wy out of 256) and rounded, in 32-bit lanes.
  static __m128i Sampled(__m128i above, __m128i below, std::uint32_t wx, std::uint32_t wy) {
    // Weights that sum to 256, two 16-bit ones a word for the multiply-adds: left is
    // w00 | w01 << 16 and right w10 | w11 << 16, which is what these sums come to.
    const std::uint32_t w11 = (wx * wy + 128) >> 8;
    const std::uint32_t moved = (w11 << 16) - w11;
    const std::uint32_t left = (256 - wy) + (wy << 16) - wx - moved, right = wx + moved;
    const __m128i zero = _mm_setzero_si128();
    // R00 R01 G00 G01 B00 B01 A00 A01 for the left texels, then the same for the right ones.
    const __m128i mixed = _mm_unpacklo_epi8(above, below);
    const __m128i sums = _mm_add_epi32(_mm_madd_epi16(_mm_unpacklo_epi8(mixed, zero), _mm_set1_epi32(static_cast<int>(left))),
                                       _mm_madd_epi16(_mm_unpackhi_epi8(mixed, zero), _mm_set1_epi32(static_cast<int>(right))));
    return _mm_srli_epi32(_mm_add_epi32(sums, _mm_set1_epi32(0x80)), 8);
  }
  // Samples tinted and laid over the screen (or, covering, stored): one pixel, or two.
  template <bool kIsCover>
  void One(std::uint8_t* d, __m128i sample) const {
    const __m128i zero = _mm_setzero_si128();
    __m128i out = Tinted(_mm_packs_epi32(sample, zero));
    if constexpr (!kIsCover) out = Over(out, _mm_unpacklo_epi8(_mm_cvtsi32_si128(static_cast<int>(Load(d))), zero));
    Store(d, static_cast<std::uint32_t>(_mm_cvtsi128_si32(_mm_packus_epi16(out, zero))));
  }
  template <bool kIsCover>
  void Two(std::uint8_t* d, __m128i first, __m128i second) const {
    const __m128i zero = _mm_setzero_si128();
    __m128i out = Tinted(_mm_packs_epi32(first, second));
    if constexpr (!kIsCover)
      out = Over(out, _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(d)), zero));
    _mm_storel_epi64(reinterpret_cast<__m128i*>(d), _mm_packus_epi16(out, zero));
  }
  // Samples (one pixel's or two, in 16-bit lanes) times the tint.
  [[nodiscard]] __m128i Tinted(__m128i sample) const { return _mm_srli_epi16(_mm_mullo_epi16(sample, tint_), 8); }
  // Premultiplied colours over the screen's.
  static __m128i Over(__m128i src, __m128i dst) {
    // The screen times (255 - alpha) / 255, rounded.
    const __m128i alpha = _mm_shufflehi_epi16(_mm_shufflelo_epi16(src, _MM_SHUFFLE(3, 3, 3, 3)), _MM_SHUFFLE(3, 3, 3, 3));
    __m128i kept = _mm_add_epi16(_mm_mullo_epi16(dst, _mm_sub_epi16(_mm_set1_epi16(255), alpha)),
                                 _mm_set1_epi16(0x80));
    kept = _mm_srli_epi16(_mm_add_epi16(kept, _mm_srli_epi16(kept, 8)), 8);
    return _mm_add_epi16(src, kept);
  }

  __m128i tint_;
};
#else
class BilinearBlender {
 public:
  explicit BilinearBlender(Tint k) : k_(k) {}
  void operator()(std::uint8_t* d, std::uint32_t p00, std::uint32_t p10, std::uint32_t p01,
                  std::uint32_t p11, std::uint32_t wx, std::uint32_t wy) const {
    const std::uint32_t p = Bilinear(p00, p10, p01, p11, wx, wy);
    Over(d, ((p & 0xff) * k_.r >> 8) | (((p >> 8) & 0xff) * k_.g >> 8) << 8 |
                (((p >> 16) & 0xff) * k_.b >> 8) << 16 | ((p >> 24) * k_.a >> 8) << 24);
  }
  void TwoAt(std::uint8_t* d, const std::uint8_t* a, std::uint32_t wxa, std::uint32_t wya, const std::uint8_t* b,
             std::uint32_t wxb, std::uint32_t wyb, std::size_t stride) const {
    (*this)(d, Load(a), Load(a + 4), Load(a + stride), Load(a + stride + 4), wxa, wya);
    (*this)(d + 4, Load(b), Load(b + 4), Load(b + stride), Load(b + stride + 4), wxb, wyb);
  }
  // Over stores an opaque sample as it is: covering needs no path of its own.
  template <bool kIsCover, bool kIsColumn>
  void AlongLine(std::uint8_t* d, long long count, const std::uint8_t* line, std::size_t stride,
                 std::uint32_t still, int g, int step) const {
    for (; count > 0; --count, d += 4, g += step) {
      const std::uint32_t moving = static_cast<std::uint32_t>(g >> 8) & 255u;
      const std::uint8_t* p = line + static_cast<std::size_t>(g >> 16) * (kIsColumn ? stride : 4);
      (*this)(d, Load(p), Load(p + 4), Load(p + stride), Load(p + stride + 4), kIsColumn ? still : moving,
              kIsColumn ? moving : still);
    }
  }

 private:
  Tint k_;
};
#endif

// Narrows [lo, hi] to the x where 0 <= k x + c < 1.
inline void Narrow(float k, float c, float& lo, float& hi) {
  if (std::fabs(k) < 1e-12f) {
    if (c < 0.0f || c >= 1.0f) hi = lo - 1.0f;
    return;
  }
  float t0 = -c / k, t1 = (1.0f - c) / k;
  if (t0 > t1) std::swap(t0, t1);
  lo = std::max(lo, t0);
  hi = std::min(hi, t1);
}

constexpr float kFixed = 65536.0f;  // texel coordinates in 16.16

// A span's coordinate `steps` pixels on, as stepping pixel by pixel reaches it.
inline int Advanced(int start, int steps, int step) {
  return static_cast<int>(start + static_cast<long long>(steps) * step);
}

long long FloorDiv(long long a, long long b) {
  if (b < 0) a = -a, b = -b;
  return a >= 0 ? a / b : -((-a + b - 1) / b);
}
long long CeilDiv(long long a, long long b) { return -FloorDiv(-a, b); }

// Narrows [k0, k1] to the steps k where lo <= g + k * step <= hi.
void SafeRun(long long g, long long step, long long lo, long long hi, long long& k0, long long& k1) {
  if (step == 0) {
    if (g < lo || g > hi) k1 = k0 - 1;
    return;
  }
  if (step > 0) {
    k0 = std::max(k0, CeilDiv(lo - g, step));
    k1 = std::min(k1, FloorDiv(hi - g, step));
  } else {
    k0 = std::max(k0, CeilDiv(hi - g, step));
    k1 = std::min(k1, FloorDiv(lo - g, step));
  }
}

// Steps [first, end) of a span whose four texels are all empty (nothing to draw) or all
// opaque (nothing to blend).
struct Stretch {
  long long first, end;
  bool isEmpty;
};

// At most one stretch of each kind, in the order the span meets them.
class Stretches {
 public:
  const Stretch* begin() const { return items_.data(); }
  const Stretch* end() const { return items_.data() + count_; }
  // The steps of a span of `count` (its texel coordinate along the line g, 16.16, moving by
  // `step`) whose texel pairs both lie in [c0, c1) along the line.
  void Add(int c0, int c1, int g, int step, long long count, bool isEmpty) {
    if (c1 - c0 < 2 || count <= 0) return;
    long long k0 = 0, k1 = count - 1;
    SafeRun(g, step, static_cast<long long>(c0) << 16, (static_cast<long long>(c1 - 1) << 16) - 1, k0, k1);
    if (k1 < k0) return;
    items_[static_cast<std::size_t>(count_++)] = {k0, k1 + 1, isEmpty};
    if (count_ == 2 && items_[1].first < items_[0].first) std::swap(items_[0], items_[1]);
  }

 private:
  std::array<Stretch, 2> items_{};
  int count_ = 0;
};

// Below this many pixels a draw is not worth looking up its texture's runs.
constexpr std::int64_t kRunsArea = 128 * 128;

}  // namespace

SoftwareRenderer::SoftwareRenderer(int width, int height, Log* log)
    : width_(std::max(1, width)),
      height_(std::max(1, height)),
      log_(log),
      rows_{0, height_},
      area_{0, 0, width_, height_} {}

void SoftwareRenderer::Resize(int width, int height) {
  width_ = std::max(1, width);
  height_ = std::max(1, height);
  pixels_.clear();
  pixels_.shrink_to_fit();
  clips_.clear();
  rows_ = {0, height_};
  area_ = {0, 0, width_, height_};
  kept_ = {};
  ++draws_;
}

std::vector<std::uint8_t>& SoftwareRenderer::Screen() const {
  if (pixels_.empty()) pixels_.assign(static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_) * 4, 0);
  return pixels_;
}

void SoftwareRenderer::SetDrawArea(PixelBox area) noexcept {
  area_ = area.Intersect({0, 0, width_, height_});
  if (area_.IsEmpty()) area_ = {};
}

void SoftwareRenderer::LimitRows(RowSpan rows) {
  rows_ = {std::clamp(rows.first, 0, height_), std::clamp(rows.end, 0, height_)};
}

PixelBox SoftwareRenderer::CurrentClip() const noexcept {
  return clips_.empty() ? PixelBox{0, 0, width_, height_} : clips_.back();
}

template <class Span>
void SoftwareRenderer::Raster(const Affine& quad, Span span) {
  if (quad.Determinant() == 0.0f) return;
  const Affine inv = quad.Inverse();
  ++draws_;
  const PixelBox clip = CurrentClip();
  const float h = static_cast<float>(height_);
  const auto [minX, minY, maxX, maxY] = ExtentOf(quad);
  // Wholly beside the clip (with a pixel to spare): no row would find a pixel.
  if (maxX < static_cast<float>(clip.x0) - 1.0f || minX > static_cast<float>(clip.x1) + 1.0f) return;
  // Rows count down from the top; a row's centre is at y = h - row - 0.5.
  // Each row is worked out on its own, so leaving rows out changes none of the others.
  const int rowStart = std::max({clip.y0, rows_.first, area_.y0, static_cast<int>(std::floor(h - maxY)) - 1});
  const int rowEnd = std::min({clip.y1, rows_.end, area_.y1, static_cast<int>(std::ceil(h - minY)) + 1});
  const float xLimit = static_cast<float>(width_) + 2.0f;
  std::uint8_t* const screen = Screen().data();
  for (int row = rowStart; row < rowEnd; ++row) {
    const float y = h - static_cast<float>(row) - 0.5f;
    float lo = -2.0f, hi = xLimit;
    Narrow(inv.a, inv.c * y + inv.tx, lo, hi);
    Narrow(inv.b, inv.d * y + inv.ty, lo, hi);
    if (hi <= lo) continue;
    // Pixel centres col + 0.5 in [lo, hi).
    const int colStart = std::max(clip.x0, static_cast<int>(std::ceil(lo - 0.5f)));
    const int colEnd = std::min({clip.x1, area_.x1, static_cast<int>(std::ceil(hi - 0.5f))});
    const int drawStart = std::max(colStart, area_.x0);
    if (colEnd <= drawStart) continue;
    std::uint8_t* line = screen + static_cast<std::size_t>(row) * static_cast<std::size_t>(width_) * 4;
    if (spans_) (*spans_)[static_cast<std::size_t>(row)] = {drawStart, colEnd};
    span(line, drawStart, colEnd, drawStart - colStart, static_cast<float>(colStart) + 0.5f, y);
  }
}

void SoftwareRenderer::Clear(Color color) {
  // Stored as given: a clear colour is not blended.
  const std::uint32_t c = static_cast<std::uint32_t>(ToByte(color.r)) | static_cast<std::uint32_t>(ToByte(color.g)) << 8 |
                          static_cast<std::uint32_t>(ToByte(color.b)) << 16 | static_cast<std::uint32_t>(ToByte(color.a)) << 24;
  ++draws_;
  const PixelBox box = area_.Intersect({0, rows_.first, width_, rows_.end});
  if (box.IsEmpty()) return;
  const std::size_t rowBytes = static_cast<std::size_t>(width_) * 4;
  std::uint8_t* const screen = Screen().data();
  for (int row = box.y0; row < box.y1; ++row) {
    std::uint8_t* line = screen + static_cast<std::size_t>(row) * rowBytes;
    StoreSpan(line + static_cast<std::size_t>(box.x0) * 4, line + static_cast<std::size_t>(box.x1) * 4, c);
  }
}

void SoftwareRenderer::FillQuad(const Affine& quad, Color color) {
  const std::uint32_t src = Premultiplied(color);
  if (src >> 24 == 0) return;
  Raster(quad, [=](std::uint8_t* line, int col0, int col1, int, float, float) {
    FillSpan(line + col0 * 4, line + col1 * 4, src);
  });
}

void SoftwareRenderer::DrawTexture(const Texture& texture, PixelRect source, const Affine& quad,
                                   Color tint) {
  const int ta = ToByte(tint.a);
  if (ta == 0 || source.width == 0.0f || source.height == 0.0f || quad.Determinant() == 0.0f) return;
  const int tw = texture.Width(), th = texture.Height();
  const std::uint8_t* texels = texture.PremultipliedPixels().data();
  // Texels the source covers, for clamping (no bleeding from an atlas neighbour).
  const int sx0 = std::clamp(static_cast<int>(std::floor(std::min(source.x, source.x + source.width))), 0, tw - 1);
  const int sx1 = std::clamp(static_cast<int>(std::ceil(std::max(source.x, source.x + source.width))) - 1, sx0, tw - 1);
  const int sy0 = std::clamp(static_cast<int>(std::floor(std::min(source.y, source.y + source.height))), 0, th - 1);
  const int sy1 = std::clamp(static_cast<int>(std::ceil(std::max(source.y, source.y + source.height))) - 1, sy0, th - 1);
  const std::size_t stride = static_cast<std::size_t>(tw) * 4;

  // The tint, premultiplied, as a per-channel factor k / 256.
  auto to256 = [](int v) { return static_cast<std::uint32_t>(v + (v >> 7)); };
  const std::uint32_t kA = to256(ta), kR = (to256(ToByte(tint.r)) * kA) >> 8,
                      kG = (to256(ToByte(tint.g)) * kA) >> 8, kB = (to256(ToByte(tint.b)) * kA) >> 8;
  const bool isPlain = kR == 256 && kG == 256 && kB == 256 && kA == 256;
  const bool isGrey = kR == kG && kG == kB && kB == kA;  // one factor for every channel
  auto tinted = [=](std::uint32_t p) -> std::uint32_t {
    if (isPlain) return p;
    if (isGrey) return Scale256(p, kA);
    return ((p & 0xff) * kR >> 8) | (((p >> 8) & 0xff) * kG >> 8) << 8 | (((p >> 16) & 0xff) * kB >> 8) << 16 |
           ((p >> 24) * kA >> 8) << 24;
  };

  // Screen point → texel coordinates (from the image's top-left), as an affine.
  const Affine inv = quad.Inverse();
  const float ax = source.width * inv.a, cx = source.width * inv.c, ex = source.x + source.width * inv.tx;
  const float ay = -source.height * inv.b, cy = -source.height * inv.d,
              ey = source.y + source.height * (1.0f - inv.ty);
  const int stepX = static_cast<int>(std::lround(ax * kFixed)), stepY = static_cast<int>(std::lround(ay * kFixed));

  // One opaque texel a pixel along the row, untinted: the texels are the pixels.
  const bool isCopy = isPlain && stepX == 65536 && stepY == 0 && texture.IsOpaque();
  auto copySpan = [=](std::uint8_t* d, std::uint8_t* end, int fx, int fy) {
    const std::uint8_t* row = texels + static_cast<std::size_t>(std::clamp(fy >> 16, sy0, sy1)) * stride;
    int tx = fx >> 16;
    for (; d < end && tx < sx0; d += 4, ++tx) std::memcpy(d, row + static_cast<std::size_t>(sx0) * 4, 4);
    const long long n = std::min<long long>((end - d) / 4, std::max(0, sx1 - tx + 1));
    if (n > 0) {
      std::memcpy(d, row + static_cast<std::size_t>(tx) * 4, static_cast<std::size_t>(n) * 4);
      d += n * 4;
    }
    for (; d < end; d += 4) std::memcpy(d, row + static_cast<std::size_t>(sx1) * 4, 4);
  };
  auto nearestSpan = [=](std::uint8_t* d, std::uint8_t* end, int fx, int fy) {
    if (isCopy) {
      copySpan(d, end, fx, fy);
      return;
    }
    for (; d < end; d += 4, fx += stepX, fy += stepY) {
      const int tx = std::clamp(fx >> 16, sx0, sx1), ty = std::clamp(fy >> 16, sy0, sy1);
      Over(d, tinted(Load(texels + static_cast<std::size_t>(ty) * stride + static_cast<std::size_t>(tx) * 4)));
    }
  };
  if (!texture.IsSmooth()) {
    Raster(quad, [=](std::uint8_t* line, int col0, int col1, int skipped, float x, float y) {
      nearestSpan(line + col0 * 4, line + col1 * 4,
                  Advanced(static_cast<int>(std::lround((ax * x + cx * y + ex) * kFixed)), skipped, stepX),
                  Advanced(static_cast<int>(std::lround((ay * x + cy * y + ey) * kFixed)), skipped, stepY));
    });
    return;
  }
  const BilinearBlender blend(Tint{kR, kG, kB, kA});
  // A span along a texel row (no rotation) or column (a quarter turn) can skip its empty texels
  // and store its opaque ones, as found in the texture's runs of that line.
  const bool isOpaque = texture.IsOpaque();
  const bool isColumn = stepX == 0;
  const bool isLarge = (stepY == 0 || isColumn) && QuadBox(quad, width_, height_).Area() >= kRunsArea;
  const std::vector<Texture::LineRuns>* runs =
      isLarge && !isOpaque ? (isColumn ? &texture.ColumnRuns() : &texture.RowRuns()) : nullptr;
  const bool canCover = kA == 256;
  // `g` is the coordinate that moves along the line, `still` the other one.
  auto stretchesOf = [=](int g, int still, long long count) {
    Stretches found;
    constexpr long long kShortest = 8;  // a shorter span is blended as it is
    if (!isLarge || count < kShortest) return found;
    const int step = isColumn ? stepY : stepX;
    if (!runs) {
      if (canCover) found.Add(isColumn ? sy0 : sx0, (isColumn ? sy1 : sx1) + 1, g, step, count, false);
      return found;
    }
    const Texture::LineRuns& one = (*runs)[static_cast<std::size_t>(still >> 16)];
    const Texture::LineRuns& next = (*runs)[static_cast<std::size_t>((still >> 16) + 1)];
    found.Add(std::max(one.emptyFirst, next.emptyFirst), std::min(one.emptyEnd, next.emptyEnd), g, step, count,
              true);
    if (canCover)
      found.Add(std::max(one.opaqueFirst, next.opaqueFirst), std::min(one.opaqueEnd, next.opaqueEnd), g, step,
                count, false);
    return found;
  };
  auto sample = [=](std::uint8_t* line, int col0, int col1, int skipped, float x, float y) {
    // Texel centres sit at half coordinates.
    int gx = static_cast<int>(std::lround((ax * x + cx * y + ex - 0.5f) * kFixed));
    int gy = static_cast<int>(std::lround((ay * x + cy * y + ey - 0.5f) * kFixed));
    std::uint8_t* d = line + col0 * 4;
    std::uint8_t* const end = line + col1 * 4;
    const bool isOnCentres = stepX == 65536 && stepY == 0 && (gx & 0xffff) == 0 && (gy & 0xffff) == 0;
    gx = Advanced(gx, skipped, stepX);
    gy = Advanced(gy, skipped, stepY);
    if (isOnCentres) {
      // One texel a pixel, on texel centres: smoothing changes nothing.
      nearestSpan(d, end, gx + 0x8000, gy + 0x8000);
      return;
    }
    // Where both neighbours lie inside the source no clamping is needed; coordinates are
    // linear along the span, so that part is one run in the middle.
    const int last = static_cast<int>((end - d) / 4) - 1;
    long long k0 = 0, k1 = last;
    SafeRun(gx, stepX, static_cast<long long>(sx0) << 16, (static_cast<long long>(sx1) << 16) - 1, k0, k1);
    SafeRun(gy, stepY, static_cast<long long>(sy0) << 16, (static_cast<long long>(sy1) << 16) - 1, k0, k1);
    auto clamped = [&](int count) {
      for (int k = 0; k < count; ++k, d += 4, gx += stepX, gy += stepY) {
        const int ix = gx >> 16, iy = gy >> 16;
        const std::uint32_t wx = static_cast<std::uint32_t>(gx >> 8) & 255u, wy = static_cast<std::uint32_t>(gy >> 8) & 255u;
        const std::size_t x0 = static_cast<std::size_t>(std::clamp(ix, sx0, sx1)) * 4;
        const std::size_t x1 = static_cast<std::size_t>(std::clamp(ix + 1, sx0, sx1)) * 4;
        const std::uint8_t* r0 = texels + static_cast<std::size_t>(std::clamp(iy, sy0, sy1)) * stride;
        const std::uint8_t* r1 = texels + static_cast<std::size_t>(std::clamp(iy + 1, sy0, sy1)) * stride;
        blend(d, Load(r0 + x0), Load(r0 + x1), Load(r1 + x0), Load(r1 + x1), wx, wy);
      }
    };
    if (k1 < k0) {
      clamped(last + 1);
      return;
    }
    clamped(static_cast<int>(k0));
    // The top left of the 2 × 2 texels around a point.
    auto texelsAt = [=](int fx, int fy) {
      return texels + static_cast<std::size_t>(fy >> 16) * stride + static_cast<std::size_t>(fx >> 16) * 4;
    };
    auto weight = [](int f) { return static_cast<std::uint32_t>(f >> 8) & 255u; };
    const long long middle = k1 - k0 + 1;
    if (stepY != 0 && stepX != 0) {
      for (long long k = 0; k + 1 < middle; k += 2, d += 8, gx += 2 * stepX, gy += 2 * stepY) {
        const int nx = gx + stepX, ny = gy + stepY;
        blend.TwoAt(d, texelsAt(gx, gy), weight(gx), weight(gy), texelsAt(nx, ny), weight(nx), weight(ny), stride);
      }
      if (middle % 2) {
        const std::uint8_t* a = texelsAt(gx, gy);
        blend(d, Load(a), Load(a + 4), Load(a + stride), Load(a + stride + 4), weight(gx), weight(gy));
        d += 4, gx += stepX, gy += stepY;
      }
    } else {
      // Along one pair of texel rows (or columns): skipping what is empty, storing what covers.
      int& g = isColumn ? gy : gx;
      const int step = isColumn ? stepY : stepX, still = isColumn ? gx : gy;
      const std::uint8_t* line = isColumn ? texels + static_cast<std::size_t>(gx >> 16) * 4
                                          : texels + static_cast<std::size_t>(gy >> 16) * stride;
      auto along = [&](long long count, bool isCover) {
        if (isColumn && isCover)
          blend.AlongLine<true, true>(d, count, line, stride, weight(still), g, step);
        else if (isColumn)
          blend.AlongLine<false, true>(d, count, line, stride, weight(still), g, step);
        else if (isCover)
          blend.AlongLine<true, false>(d, count, line, stride, weight(still), g, step);
        else
          blend.AlongLine<false, false>(d, count, line, stride, weight(still), g, step);
        d += count * 4, g = Advanced(g, static_cast<int>(count), step);
      };
      long long done = 0;
      for (const Stretch& stretch : stretchesOf(g, still, middle)) {
        along(stretch.first - done, false);
        const long long count = stretch.end - stretch.first;
        if (stretch.isEmpty)  // four empty texels leave the screen as it is
          d += count * 4, g = Advanced(g, static_cast<int>(count), step);
        else
          along(count, true);
        done = stretch.end;
      }
      along(middle - done, false);
    }
    clamped(static_cast<int>(last - k1));
  };
  // Opaque and untinted, a pixel does not depend on what lies under it.
  if (isPlain && isOpaque && DrawKept(texture, source, quad, [&] { Raster(quad, sample); })) return;
  Raster(quad, sample);
}

template <class Sample>
bool SoftwareRenderer::DrawKept(const Texture& texture, PixelRect source, const Affine& quad,
                                const Sample& sample) {
  // Worth a screen-sized copy only for large pictures (backgrounds, full-screen art).
  if (QuadBox(quad, width_, height_).Area() * 8 < static_cast<std::int64_t>(width_) * height_) return false;
  const PixelBox clip = CurrentClip();
  auto isSame = [&](const Kept& k) {
    return k.texture == texture.Serial() && k.version == texture.Version() && k.source == source &&
           k.quad == quad && k.clip == clip;
  };
  ++keptClock_;
  auto kept = std::find_if(kept_.begin(), kept_.end(), isSame);
  if (kept == kept_.end()) {
    // Seen once: drawn as usual, kept if it comes again.
    kept = std::min_element(kept_.begin(), kept_.end(),
                            [](const Kept& a, const Kept& b) { return a.lastUse < b.lastUse; });
    *kept = Kept{texture.Serial(), texture.Version(), source, quad, clip, false, 0, keptClock_,
                 std::move(kept->pixels), std::move(kept->spans)};
    return false;
  }
  kept->lastUse = keptClock_;
  if (!kept->isFilled) {
    // Filling samples all of it: when most of it is to be drawn anyway, or once it has stayed
    // put for a while (one such fill a frame).
    constexpr int kSettled = 8;
    const PixelBox whole = QuadBox(quad, width_, height_).Intersect(clip);
    const PixelBox now = whole.Intersect(area_).Intersect({0, rows_.first, width_, rows_.end});
    const bool isMostly = now.Area() * 2 >= whole.Area();
    if (!isMostly && (++kept->repeats < kSettled || hasFilledThisFrame_)) return false;
    Fill(*kept, sample);
    hasFilledThisFrame_ = true;
  }
  CopyKept(*kept);
  ++draws_;
  return true;
}

// The whole draw, whatever the rows and draw area, into the kept screen.
template <class Sample>
void SoftwareRenderer::Fill(Kept& kept, const Sample& sample) {
  kept.pixels.resize(Screen().size());
  kept.spans.assign(static_cast<std::size_t>(height_), {0, 0});
  const RowSpan rows = rows_;
  const PixelBox area = area_;
  rows_ = {0, height_};
  area_ = {0, 0, width_, height_};
  std::swap(pixels_, kept.pixels);
  spans_ = &kept.spans;
  sample();
  spans_ = nullptr;
  std::swap(pixels_, kept.pixels);
  rows_ = rows;
  area_ = area;
  kept.isFilled = true;
}

void SoftwareRenderer::CopyKept(const Kept& kept) {
  const std::size_t rowBytes = static_cast<std::size_t>(width_) * 4;
  std::uint8_t* const screen = Screen().data();
  const int first = std::max({rows_.first, area_.y0, kept.clip.y0});
  const int end = std::min({rows_.end, area_.y1, kept.clip.y1});
  for (int row = first; row < end; ++row) {
    const auto [spanStart, spanEnd] = kept.spans[static_cast<std::size_t>(row)];
    const int c0 = std::max(spanStart, area_.x0), c1 = std::min(spanEnd, area_.x1);
    if (c1 <= c0) continue;
    const std::size_t at = static_cast<std::size_t>(row) * rowBytes + static_cast<std::size_t>(c0) * 4;
    std::memcpy(screen + at, kept.pixels.data() + at, static_cast<std::size_t>(c1 - c0) * 4);
  }
}

void SoftwareRenderer::PushClipRect(PixelRect r) {
  PixelBox box = ClipBox(r, height_).Intersect(CurrentClip());
  box.x1 = std::max(box.x1, box.x0);
  box.y1 = std::max(box.y1, box.y0);
  clips_.push_back(box);
}

void SoftwareRenderer::PopClipRect() {
  if (clips_.empty()) {
    (log_ ? *log_ : FallbackLog()).Error("Renderer: PopClipRect without a matching push");
    return;
  }
  clips_.pop_back();
}

void SoftwareRenderer::EndFrame() {
  hasFilledThisFrame_ = false;
  if (clips_.empty()) return;
  (log_ ? *log_ : FallbackLog()).Error("Renderer: a clip rectangle was pushed and not popped this frame");
  clips_.clear();
}

bool SoftwareRenderer::Screenshot(const std::string& path) {
  return SavePng(path, Screen(), width_, height_, log_ ? *log_ : FallbackLog());
}

}  // namespace engine
