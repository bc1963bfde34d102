#include "platform/canvas.h"

#include <algorithm>
#include <cstring>
#include <iterator>

namespace {
Canvas canvas;

// Four pixels a store: the backdrop's narrow stripes make rectangle fills the busiest loop of
// every frame.
void FillSpan(uint32_t* p, int count, uint32_t rgb) {
  const uint32_t four[4] = {rgb, rgb, rgb, rgb};
  int i = 0;
  for (; i + 4 <= count; i += 4) std::memcpy(p + i, four, sizeof four);
  for (; i < count; ++i) p[i] = rgb;
}

// The blend's share of a source pixel: 255 unblended, else the blend's param.
inline uint32_t BlendParam() {
  return canvas.blendMode == 1 ? static_cast<uint32_t>(canvas.blendParam) : 255;
}

// One source pixel, its alpha as coverage scaled by the blend's param.
inline void PutOne(uint32_t& target, uint32_t argb, uint32_t param) {
  const uint32_t alpha = param == 255 ? argb >> 24 : DivideBy255Rounded((argb >> 24) * param);
  if (alpha == 0) return;
  target = alpha == 255 ? (argb & 0xFFFFFFu) : MixPixel(target, argb, alpha);
}

// Eight pixels in 16-bit lanes on the compiler's vector types: red and blue of each pixel in one
// pair of lanes, green and the unused top byte in another, so that no lane crosses a pixel and no
// widening or packing is needed. Every sum stays under 65536, so each lane is MixPixel's rounded
// mix of its channel.
using Pixels = uint32_t __attribute__((vector_size(32)));
using Halves = uint16_t __attribute__((vector_size(32)));

// Each lane divided by 255, rounded: DivideBy255Rounded lane by lane. In place, as a 32-byte
// vector passed by value would take a different calling convention in the build without AVX.
__attribute__((always_inline)) inline void DivideLanesBy255Rounded(Halves& x) {
  x += 128;
  x = (x + (x >> 8)) >> 8;
}

// Inlined into both builds of PutBlocks below, so that each is made for its own processor.
template <bool kScaled>
__attribute__((always_inline)) inline void PutEight(uint32_t* target, const uint32_t* source,
                                                    uint32_t param) {
  constexpr uint64_t kAlphas = 0xFF000000FF000000u;
  uint64_t words[4];
  std::memcpy(words, source, sizeof words);
  // Blocks wholly clear or wholly opaque are common in pictures, and cost next to nothing.
  if (((words[0] | words[1] | words[2] | words[3]) & kAlphas) == 0) return;
  const bool opaque = (words[0] & words[1] & words[2] & words[3] & kAlphas) == kAlphas;
  Pixels src;
  std::memcpy(&src, source, sizeof src);
  if (!kScaled && opaque) {
    src &= 0xFFFFFFu;
    std::memcpy(target, &src, sizeof src);
    return;
  }
  Pixels alphas = src >> 24;
  if (kScaled) {
    // Scaled in the low 16 bits of each pixel, where the product fits; the high half, 0, stays 0.
    Halves scaled = (Halves)alphas * static_cast<uint16_t>(param);
    DivideLanesBy255Rounded(scaled);
    alphas = (Pixels)scaled;
  }
  const Halves alpha = (Halves)(alphas | alphas << 16);  // in both lanes of its pixel
  const Halves rest = 255 - alpha;
  Pixels dst;
  std::memcpy(&dst, target, sizeof dst);
  constexpr uint32_t kLowBytes = 0x00FF00FFu;
  Halves redBlue = (Halves)(src & kLowBytes) * alpha + (Halves)(dst & kLowBytes) * rest;
  Halves green = (Halves)(src >> 8 & kLowBytes) * alpha + (Halves)(dst >> 8 & kLowBytes) * rest;
  DivideLanesBy255Rounded(redBlue);
  DivideLanesBy255Rounded(green);
  const Pixels out = ((Pixels)redBlue | (Pixels)green << 8) & 0xFFFFFFu;
  std::memcpy(target, &out, sizeof out);
}

template <bool kScaled>
__attribute__((always_inline)) inline void PutEights(uint32_t* target, const uint32_t* source,
                                                     int eights, uint32_t param) {
  for (int i = 0; i < eights; ++i) PutEight<kScaled>(target + 8 * i, source + 8 * i, param);
}

// The blocks of eight built twice: for any x86-64, which takes the vectors 128 bits at a time,
// and for a processor with AVX2, which takes them whole and draws pictures about half again as
// fast; PutSpan asks the processor once which to use.
__attribute__((always_inline)) inline void PutBlocks(uint32_t* target, const uint32_t* source,
                                                     int eights, uint32_t param) {
  if (param == 255)
    PutEights<false>(target, source, eights, param);
  else
    PutEights<true>(target, source, eights, param);
}

__attribute__((target("avx2"))) void PutBlocksAvx2(uint32_t* target, const uint32_t* source,
                                                   int eights, uint32_t param) {
  PutBlocks(target, source, eights, param);
}
}  // namespace

Canvas& TheCanvas() { return canvas; }

void ResetCanvas() {
  std::fill(std::begin(canvas.pixels), std::end(canvas.pixels), 0u);
  canvas.clip = {0, 0, kCanvasWidth, kCanvasHeight};
  canvas.blendMode = 0;
  canvas.blendParam = 255;
}

void PutPixel(int x, int y, uint32_t argb) {
  const ClipRect& c = canvas.clip;
  if (x < c.x1 || x >= c.x2 || y < c.y1 || y >= c.y2) return;
  PutOne(canvas.pixels[y * kCanvasWidth + x], argb, BlendParam());
}

void PutSpan(uint32_t* target, const uint32_t* source, int count) {
  static const auto putBlocks = __builtin_cpu_supports("avx2") ? PutBlocksAvx2 : PutBlocks;
  const uint32_t param = BlendParam();
  if (param == 0) return;
  const int eights = count / 8;
  putBlocks(target, source, eights, param);
  for (int i = 8 * eights; i < count; ++i) PutOne(target[i], source[i], param);
}

void FillRectPixels(int x1, int y1, int x2, int y2, uint32_t rgb) {
  const ClipRect& c = canvas.clip;
  x1 = std::max(x1, c.x1);
  y1 = std::max(y1, c.y1);
  x2 = std::min(x2, c.x2);
  y2 = std::min(y2, c.y2);
  if (x1 >= x2 || y1 >= y2) return;
  const int width = x2 - x1;
  if (BlendParam() < 255) {
    // A row of the colour, opaque, blended onto each row as a picture's row would be.
    uint32_t source[kCanvasWidth];
    FillSpan(source, width, 0xFF000000u | rgb);
    for (int y = y1; y < y2; ++y) PutSpan(canvas.pixels + y * kCanvasWidth + x1, source, width);
    return;
  }
  for (int y = y1; y < y2; ++y) FillSpan(canvas.pixels + y * kCanvasWidth + x1, width, rgb);
}

void FillCirclePixels(int cx, int cy, int radius, uint32_t rgb) {
  if (radius < 0) return;
  // A pixel belongs to the disc when its centre lies within the radius.
  const long long r2 = static_cast<long long>(radius) * radius + radius;
  for (int dy = -radius; dy <= radius; ++dy) {
    int half = 0;
    while (static_cast<long long>(half + 1) * (half + 1) + static_cast<long long>(dy) * dy <= r2) ++half;
    FillRectPixels(cx - half, cy + dy, cx + half + 1, cy + dy + 1, rgb);
  }
}
