// The kit's software canvas: 640 x 480 ARGB32 pixels, the clip rectangle and the blend mode.
// Every drawing operation of the kit ends here, so a frame is the same on every machine.
#pragma once

#include <cstdint>

constexpr int kCanvasWidth = 640;
constexpr int kCanvasHeight = 480;

struct ClipRect {
  int x1, y1, x2, y2;  // x1 <= x < x2, y1 <= y < y2
};

struct Canvas {
  uint32_t pixels[kCanvasWidth * kCanvasHeight];
  ClipRect clip;
  int blendMode;   // 0 opaque, 1 alpha at blendParam
  int blendParam;  // 0-255
};

Canvas& TheCanvas();
void ResetCanvas();  // black, whole-screen clip, opaque drawing

// The colour value ColorFromRgb gives: 0x00RRGGBB.
inline uint32_t RgbOf(int color) { return static_cast<uint32_t>(color) & 0xFFFFFFu; }

// Writes one source pixel (ARGB, its alpha as coverage) at (x, y) if inside the clip,
// applying the blend mode.
void PutPixel(int x, int y, uint32_t argb);
void FillRectPixels(int x1, int y1, int x2, int y2, uint32_t rgb);
void FillCirclePixels(int cx, int cy, int radius, uint32_t rgb);
