// Where the 640 x 480 canvas goes on a window of another size, and the scale at which a window
// fits a screen: arithmetic of sizes alone, which the SDL window asks with the sizes it has.
#pragma once

struct FitRect {
  int x, y, w, h;
};

// The canvas on a window of width x height: the largest whole-number scale that fits, centred,
// each canvas pixel a square of pixels; a window smaller than the canvas gets the canvas shrunk
// to fit, its shape kept (scale 0). The bars are the black around the picture: above, below,
// left, right; a bar may be empty (no width or no height).
struct Letterbox {
  int scale;  // whole multiples of the canvas; 0: shrunk
  FitRect picture;
  FitRect bars[4];
};
Letterbox LetterboxOf(int width, int height);

// The frame a window manager draws around a window, in pixels on each side.
struct WindowFrame {
  int top, left, bottom, right;
};
// The largest scale from 1 up to `asked` whose window, its frame counted, fits a usable area of
// width x height; 1 when none does.
int FittingScale(int asked, int usableWidth, int usableHeight, const WindowFrame& frame);
