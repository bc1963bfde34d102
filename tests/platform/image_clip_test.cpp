// Pictures drawn partly or wholly off the screen and the clip.
#include <limits>
#include <string>
#include <vector>

#include "image_fixture.h"

namespace {

// Pictures wholly clear at the ends of their rows, by different amounts a row (one row all
// clear), drawn as a whole and as grid cells whose rows end elsewhere than the picture's: a plain
// draw gives the pixels the stretched draw at the same size puts one by one, over a varied
// canvas, partly off each side of the screen and of a clip, with and without a blend.
TEST_F(ImageTest, RowsClearAtTheirEndsDrawAsPixelByPixel) {
  constexpr int kWidth = 24, kHeight = 6;
  std::vector<uint32_t> pixels(kWidth * kHeight, 0x00FFFFFFu);  // clear, but not zero
  const int firstDrawn[kHeight] = {0, 3, 9, kWidth, 13, 1};
  const int endDrawn[kHeight] = {kWidth, 20, 11, kWidth, 23, 2};
  for (int y = 0; y < kHeight; ++y)
    for (int x = firstDrawn[y]; x < endDrawn[y]; ++x)
      pixels[y * kWidth + x] = (static_cast<uint32_t>(40 + 9 * x) << 24) |
                               (0x13579Bu * static_cast<uint32_t>(x + 7 * y + 1) & 0xFFFFFFu);
  const std::string path = dir / "edges.png";
  WritePixelsPng(path, kWidth, kHeight, pixels);
  const int whole = LoadImageFile(path.c_str(), 0);
  int cells[2];
  ASSERT_GE(whole, 0);
  ASSERT_EQ(LoadImageGrid(path.c_str(), 2, 2, 1, kWidth / 2, kHeight, cells, 0), 0);
  struct Drawn {
    int image, width;
  };
  const Drawn images[] = {{whole, kWidth}, {cells[0], kWidth / 2}, {cells[1], kWidth / 2}};
  for (const Drawn& drawn : images)
    for (int blend : {0, 1})
      for (int x : {-17, -5, 0, 3, 620, 630})
        for (bool clipped : {false, true}) {
          ClearScreen();
          SetClipRect(0, 0, 640, 480);
          for (int stripe = 0; stripe < 640; stripe += 5)
            DrawRect(stripe, 0, stripe + 5, 480, ColorFromRgb(stripe % 256, 255 - stripe % 200, 77), 1);
          if (clipped) SetClipRect(x + 4, 0, x + 9, 480);
          SetBlend(blend, 150);
          DrawImage(x, 10, drawn.image, 1);
          DrawImageStretched(x, 30, x + drawn.width, 30 + kHeight, drawn.image, 1);
          SetBlend(0, 0);
          for (int v = 0; v < kHeight; ++v)
            for (int u = -1; u <= drawn.width; ++u) {
              if (x + u < 0 || x + u >= 640) continue;
              ASSERT_EQ(Pixel(x + u, 10 + v), Pixel(x + u, 30 + v))
                  << "image " << drawn.image << ", blend " << blend << ", at " << x
                  << (clipped ? " clipped" : "") << ": (" << u << ", " << v << ")";
            }
        }
}

TEST_F(ImageTest, FarOffPositionsDrawNothing) {
  const std::string path = dir / "red.png";
  WriteSolidPng(path, 5, 5, kRed);
  const int image = LoadImageFile(path.c_str(), 0);
  constexpr int kLow = std::numeric_limits<int>::min(), kHigh = std::numeric_limits<int>::max();
  for (int x : {kLow, kHigh}) {
    DrawImage(x, x, image, 1);
    DrawImageStretched(x, x, x / 2, x / 2, image, 1);
    DrawImageRotated(x, x, 1.0, 0.0, image, 1, 1);
    DrawImageRotated(x, x, 3.0, 1.0, image, 1, 0);
    DrawTextFormatted(x, x, ColorFromRgb(255, 255, 255), "WWW");
  }
  EXPECT_TRUE(CanvasIsBlack());
  DrawImageStretched(kLow, kLow, kHigh, kHigh, image, 1);  // the screen is a tiny part of it
  EXPECT_EQ(Pixel(0, 0), 0xFF0000u);
  EXPECT_EQ(Pixel(639, 479), 0xFF0000u);
}

}  // namespace
