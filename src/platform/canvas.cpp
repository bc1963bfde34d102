#include "platform/canvas.h"

#include <algorithm>
#include <iterator>

namespace {
Canvas canvas;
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
  uint32_t alpha = argb >> 24;
  if (canvas.blendMode == 1)
    alpha = DivideBy255Rounded(alpha * static_cast<uint32_t>(canvas.blendParam));
  if (alpha == 0) return;
  uint32_t& dst = canvas.pixels[y * kCanvasWidth + x];
  dst = alpha == 255 ? (argb & 0xFFFFFFu) : MixPixel(dst, argb, alpha);
}

void FillRectPixels(int x1, int y1, int x2, int y2, uint32_t rgb) {
  const ClipRect& c = canvas.clip;
  x1 = std::max(x1, c.x1);
  y1 = std::max(y1, c.y1);
  x2 = std::min(x2, c.x2);
  y2 = std::min(y2, c.y2);
  if (x1 >= x2 || y1 >= y2) return;
  if (canvas.blendMode == 1) {
    for (int y = y1; y < y2; ++y)
      for (int x = x1; x < x2; ++x) PutPixel(x, y, 0xFF000000u | rgb);
    return;
  }
  for (int y = y1; y < y2; ++y)
    std::fill(canvas.pixels + y * kCanvasWidth + x1, canvas.pixels + y * kCanvasWidth + x2, rgb);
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
