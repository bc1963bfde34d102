/*
 * Stateless arithmetic on sizes: one function places the canvas and its bars, the other lowers a
 * scale until the framed window fits.
 */
#include "platform/sdl/window_fit.h"

#include <algorithm>

#include "platform/canvas.h"

Letterbox LetterboxOf(int width, int height) {
  Letterbox box{};
  box.scale = std::min(width / kCanvasWidth, height / kCanvasHeight);
  FitRect& picture = box.picture;
  if (box.scale >= 1) {
    picture = {0, 0, kCanvasWidth * box.scale, kCanvasHeight * box.scale};
  } else {
    box.scale = 0;
    // A 320 x 480 window gives fit 0.5, so a 320 x 240 picture; neither side drops below 1.
    const double fit = std::min(width / double(kCanvasWidth), height / double(kCanvasHeight));
    picture = {0, 0, std::max(1, int(kCanvasWidth * fit)), std::max(1, int(kCanvasHeight * fit))};
  }
  // Halving rounds down, so an odd leftover pixel falls to the right or bottom bar.
  picture.x = (width - picture.w) / 2;
  picture.y = (height - picture.h) / 2;
  box.bars[0] = {0, 0, width, picture.y};
  box.bars[1] = {0, picture.y + picture.h, width, height - picture.y - picture.h};
  box.bars[2] = {0, picture.y, picture.x, picture.h};
  box.bars[3] = {picture.x + picture.w, picture.y, width - picture.x - picture.w, picture.h};
  return box;
}

int FittingScale(int asked, int usableWidth, int usableHeight, const WindowFrame& frame) {
  int scale = asked;
  // Asked 3 on 1920 x 1040 with a 30-pixel top: 1440 + 30 is too high, 960 + 30 fits, giving 2.
  while (scale > 1 && (kCanvasWidth * scale + frame.left + frame.right > usableWidth ||
                       kCanvasHeight * scale + frame.top + frame.bottom > usableHeight))
    --scale;
  return scale;
}
