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
// Off, the drawing calls change no pixel (each still checks and logs as it would): for a replay
// that needs the game's state and not its pictures. On at start.
void SetCanvasDrawing(bool on);
bool CanvasDrawing();

// The colour value ColorFromRgb gives: 0x00RRGGBB.
inline uint32_t RgbOf(int color) { return static_cast<uint32_t>(color) & 0xFFFFFFu; }

// x / 255 rounded to nearest (halves up) for x in [0, 255 * 255]: exact, without a division.
inline uint32_t DivideBy255Rounded(uint32_t x) {
  const uint32_t t = x + 128;
  return (t + (t >> 8)) >> 8;
}

// src over dst at coverage alpha (0-255), each of R, G and B rounded to nearest: the red and blue
// channels go through DivideBy255Rounded side by side in one word, 16 bits apart.
inline uint32_t MixPixel(uint32_t dst, uint32_t src, uint32_t alpha) {
  const uint32_t rest = 255 - alpha;
  uint32_t rb = (src & 0xFF00FFu) * alpha + (dst & 0xFF00FFu) * rest + 0x800080u;
  rb = ((rb + ((rb >> 8) & 0xFF00FFu)) >> 8) & 0xFF00FFu;
  const uint32_t g = DivideBy255Rounded(((src >> 8) & 0xFFu) * alpha + ((dst >> 8) & 0xFFu) * rest);
  return rb | (g << 8);
}

// Writes one source pixel (ARGB, its alpha as coverage) at (x, y) if inside the clip,
// applying the blend mode.
void PutPixel(int x, int y, uint32_t argb);
// Writes count source pixels to a run of canvas pixels that lies inside the clip, each exactly as
// PutPixel would.
void PutSpan(uint32_t* target, const uint32_t* source, int count);
void FillRectPixels(int x1, int y1, int x2, int y2, uint32_t rgb);
void FillCirclePixels(int cx, int cy, int radius, uint32_t rgb);
