#include "platform/canvas.h"

#include <algorithm>
#include <cstring>
#include <iterator>

#include "platform/blend_paths.h"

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

// The plain path: pixel by pixel, on every processor.
void PutBlocksPlain(uint32_t* target, const uint32_t* source, int eights, uint32_t param) {
  for (int i = 0; i < 8 * eights; ++i) PutOne(target[i], source[i], param);
}

PutBlocksFunction BlocksOf(BlendPath path) {
  return path == BlendPath::kPlain ? PutBlocksPlain : VectorBlocks(path);
}

PutBlocksFunction putBlocks = BlocksOf(FastestBlendPath());
}  // namespace

const char* BlendPathName(BlendPath path) {
  switch (path) {
    case BlendPath::kPlain:
      return "plain";
    case BlendPath::kSse2:
      return "SSE2";
    case BlendPath::kAvx2:
      return "AVX2";
  }
  return "?";
}

bool BlendPathRuns(BlendPath path) { return BlocksOf(path) != nullptr; }

BlendPath FastestBlendPath() {
  BlendPath fastest = BlendPath::kPlain;
  for (BlendPath path : kBlendPaths)
    if (BlendPathRuns(path)) fastest = path;
  return fastest;
}

void UseBlendPath(BlendPath path) {
  if (BlendPathRuns(path)) putBlocks = BlocksOf(path);
}

Canvas& TheCanvas() { return canvas; }

namespace {
bool drawing = true;
}  // namespace

void SetCanvasDrawing(bool on) { drawing = on; }
bool CanvasDrawing() { return drawing; }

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
