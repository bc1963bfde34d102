// The vector paths of x86-64: the blocks of eight built twice, for any x86-64, whose SSE2 takes
// the vectors 128 bits at a time, and for a processor with AVX2, which takes them whole and draws
// pictures about half again as fast.
#include <cstring>

#include "platform/blend_paths.h"

namespace {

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

// Inlined into each build below, so that each is made for its own instruction set.
__attribute__((always_inline)) inline void PutBlocks(uint32_t* target, const uint32_t* source,
                                                     int eights, uint32_t param) {
  if (param == 255)
    PutEights<false>(target, source, eights, param);
  else
    PutEights<true>(target, source, eights, param);
}

void PutBlocksSse2(uint32_t* target, const uint32_t* source, int eights, uint32_t param) {
  PutBlocks(target, source, eights, param);
}

__attribute__((target("avx2"))) void PutBlocksAvx2(uint32_t* target, const uint32_t* source,
                                                   int eights, uint32_t param) {
  PutBlocks(target, source, eights, param);
}

}  // namespace

// Every x86-64 has SSE2.
PutBlocksFunction VectorBlocks(BlendPath path) {
  // Called from static initialisers too, before the processor's features may have been read.
  __builtin_cpu_init();
  switch (path) {
    case BlendPath::kSse2:
      return PutBlocksSse2;
    case BlendPath::kAvx2:
      return __builtin_cpu_supports("avx2") ? PutBlocksAvx2 : nullptr;
    case BlendPath::kPlain:
      break;
  }
  return nullptr;
}
