// The ways a run of source pixels is blended onto the canvas: the plain one, a pixel at a time,
// on every processor, and blocks of eight pixels in vector registers where the processor has
// them. Every path gives the same pixels; PutSpan takes the fastest this processor has.
#pragma once

#include <cstdint>

#include "platform/canvas.h"

enum class BlendPath { kPlain, kSse2, kAvx2 };
// Slowest first.
constexpr BlendPath kBlendPaths[] = {BlendPath::kPlain, BlendPath::kSse2, BlendPath::kAvx2};

const char* BlendPathName(BlendPath path);
// Whether this build on this processor has the path; the plain one is always there.
bool BlendPathRuns(BlendPath path);
BlendPath FastestBlendPath();
// The path PutSpan takes from now on, one that runs here: the fastest unless a test chooses.
void UseBlendPath(BlendPath path);

// Blends eights blocks of eight source pixels (ARGB, the alpha as coverage) onto target at the
// blend's param (1-255), each pixel as PutOne below.
using PutBlocksFunction = void (*)(uint32_t* target, const uint32_t* source, int eights,
                                   uint32_t param);
// The blocks of a vector path where this processor has it, else null: from the file the build
// chooses for the processor (blend_vectors_x86_64.cpp, or blend_vectors_none.cpp).
PutBlocksFunction VectorBlocks(BlendPath path);

// One source pixel, its alpha as coverage scaled by the blend's param: the plain definition.
inline void PutOne(uint32_t& target, uint32_t argb, uint32_t param) {
  const uint32_t alpha = param == 255 ? argb >> 24 : DivideBy255Rounded((argb >> 24) * param);
  if (alpha == 0) return;
  target = alpha == 255 ? (argb & 0xFFFFFFu) : MixPixel(target, argb, alpha);
}
