// The SDL window's arithmetic of sizes: where the canvas goes on a window of any size, and the
// scale at which a window, its frame counted, fits a screen.
#include "platform/sdl/window_fit.h"

#include <gtest/gtest.h>

#include <ostream>

// Checks the window's size arithmetic by tables of cases: LetterboxOf, which places the 640 x 480
// canvas and the four bars around it, and FittingScale, which picks a whole scale for a window
// with its frame. The comparison here and the printing below let EXPECT_EQ take whole rectangles
// and show them when they differ.
bool operator==(const FitRect& a, const FitRect& b) {
  return a.x == b.x && a.y == b.y && a.w == b.w && a.h == b.h;
}
// Both operators stand outside the unnamed namespace, beside the type they take, so that the test
// library's templates can find them.
std::ostream& operator<<(std::ostream& out, const FitRect& r) {
  return out << "{" << r.x << ", " << r.y << ", " << r.w << " x " << r.h << "}";
}

namespace {

TEST(WindowFitTest, TheCanvasSitsCentredAtTheLargestWholeScaleOrShrunk) {
  const struct {
    const char* what;
    int width, height;
    // A scale of 0 marks a window too small for the whole canvas, where the picture shrinks in its
    // 4:3 shape and rounds down. At 639 x 480 the height is 639 * 3 / 4 = 479.25, so 479; at 100 x
    // 300 it is 75, set (300 - 75) / 2 = 112 down. A 1 x 1 window still gets a picture of one
    // pixel.
    int scale;
    FitRect picture;
  } cases[] = {
      {"exact fit", 640, 480, 1, {0, 0, 640, 480}},
      {"twice", 1280, 960, 2, {0, 0, 1280, 960}},
      {"a desktop, bars left and right", 1920, 1080, 2, {320, 60, 1280, 960}},
      {"odd sizes: the odd pixel goes below and right", 1921, 1081, 2, {320, 60, 1280, 960}},
      {"wide but not tall enough for 2", 1300, 500, 1, {330, 10, 640, 480}},
      {"just under the canvas's width", 639, 480, 0, {0, 0, 639, 479}},
      {"just under the canvas's height", 640, 479, 0, {1, 0, 638, 479}},
      {"half the canvas", 320, 240, 0, {0, 0, 320, 240}},
      {"narrow: the shape is kept", 100, 300, 0, {0, 112, 100, 75}},
      {"one pixel", 1, 1, 0, {0, 0, 1, 1}},
  };
  for (const auto& c : cases) {
    const Letterbox box = LetterboxOf(c.width, c.height);
    EXPECT_EQ(box.scale, c.scale) << c.what;
    EXPECT_EQ(box.picture, c.picture) << c.what;
    if (c.scale >= 1) {
      EXPECT_EQ(box.picture.w, 640 * c.scale) << c.what;
      EXPECT_EQ(box.picture.h, 480 * c.scale) << c.what;
    }
    // The bars and the picture tile the window: above and below span it, left and right
    // flank the picture.
    const FitRect& p = box.picture;
    EXPECT_EQ(box.bars[0], (FitRect{0, 0, c.width, p.y})) << c.what;
    EXPECT_EQ(box.bars[1], (FitRect{0, p.y + p.h, c.width, c.height - p.y - p.h})) << c.what;
    EXPECT_EQ(box.bars[2], (FitRect{0, p.y, p.x, p.h})) << c.what;
    EXPECT_EQ(box.bars[3], (FitRect{p.x + p.w, p.y, c.width - p.x - p.w, p.h})) << c.what;
    // Areas that add up to the window's, with no side negative, back up the four exact rectangles
    // above.
    long area = long(p.w) * p.h;
    for (const FitRect& bar : box.bars) {
      EXPECT_GE(bar.w, 0) << c.what;
      EXPECT_GE(bar.h, 0) << c.what;
      area += long(bar.w) * bar.h;
    }
    EXPECT_EQ(area, long(c.width) * c.height) << c.what;
  }
  // The desktop's bars, in full.
  const Letterbox desktop = LetterboxOf(1921, 1081);
  // The spare 1921 - 1280 = 641 columns split into 320 and 321, and the spare 1081 - 960 = 121
  // rows into 60 and 61.
  EXPECT_EQ(desktop.bars[0], (FitRect{0, 0, 1921, 60}));
  EXPECT_EQ(desktop.bars[1], (FitRect{0, 1020, 1921, 61}));
  EXPECT_EQ(desktop.bars[2], (FitRect{0, 60, 320, 960}));
  EXPECT_EQ(desktop.bars[3], (FitRect{1600, 60, 321, 960}));
}

TEST(WindowFitTest, AWindowTakesTheLargestScaleThatFitsWithItsFrame) {
  const struct {
    const char* what;
    // The scale asked for is a ceiling, and 1 is the floor even where the canvas doesn't fit the
    // screen.
    int asked, width, height;
    // The frame adds to the canvas's size before the comparison, its first and third numbers to
    // the height. For the title bar that tips it, 960 + 40 + 4 = 1004 is over 1000, so the scale
    // drops to 1.
    WindowFrame frame;
    int scale;
  } cases[] = {
      {"fits exactly", 2, 1280, 960, {0, 0, 0, 0}, 2},
      {"a pixel of frame too many", 2, 1280, 960, {0, 1, 0, 0}, 1},
      {"a taller screen takes the title bar", 2, 1920, 1040, {30, 2, 2, 2}, 2},
      {"the title bar tips it", 2, 1920, 1000, {40, 0, 4, 0}, 1},
      {"too tall at 3: the largest that fits", 3, 1920, 1040, {0, 0, 0, 0}, 2},
      {"never above the scale asked", 2, 7680, 4320, {30, 0, 0, 0}, 2},
      {"the largest scale on a screen with room for more", 8, 7680, 4320, {0, 0, 0, 0}, 8},
      {"a screen smaller than the canvas: 1", 4, 320, 240, {0, 0, 0, 0}, 1},
      {"asked 1 on a small screen", 1, 800, 600, {30, 0, 0, 0}, 1},
  };
  for (const auto& c : cases)
    EXPECT_EQ(FittingScale(c.asked, c.width, c.height, c.frame), c.scale) << c.what;
}

}  // namespace
