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
    // What PutPixel does for an opaque pixel, with the coverage worked out once for the rectangle.
    const uint32_t alpha = DivideBy255Rounded(255u * static_cast<uint32_t>(canvas.blendParam));
    if (alpha == 0) return;
    if (alpha < 255) {
      for (int y = y1; y < y2; ++y) {
        uint32_t* row = canvas.pixels + y * kCanvasWidth;
        for (int x = x1; x < x2; ++x) row[x] = MixPixel(row[x], rgb, alpha);
      }
      return;
    }
    rgb &= 0xFFFFFFu;
  }
  for (int y = y1; y < y2; ++y) FillSpan(canvas.pixels + y * kCanvasWidth + x1, x2 - x1, rgb);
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
