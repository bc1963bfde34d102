// Pictures turned, mirrored, scaled and stretched.
#include <cmath>
#include <string>
#include <vector>

#include "image_fixture.h"

namespace {

// A 4 x 2 picture, left half red and right half blue.
class RotatedImageTest : public ImageTest {
 protected:
  void SetUp() override {
    // The base class starts the kit, which has to be running before the picture can be loaded.
    ImageTest::SetUp();
    const std::string path = dir / "halves.png";
    WritePixelsPng(path, 4, 2, {kRed, kRed, kBlue, kBlue, kRed, kRed, kBlue, kBlue});
    image = LoadImageFile(path.c_str(), 0);
    ASSERT_GE(image, 0);
  }
  int image = -1;
};

TEST_F(RotatedImageTest, UnturnedIsCentredOnThePoint) {
  // A 4 x 2 picture centred on (20, 20) has its corner at (20 - 2, 20 - 1), so it covers columns
  // 18 to 21 and rows 19 to 20. The black pixels checked lie just outside each of the four sides.
  DrawImageRotated(20, 20, 1.0, 0.0, image, 1, 0);
  EXPECT_EQ(Pixel(18, 19), 0xFF0000u);
  EXPECT_EQ(Pixel(21, 20), 0x0000FFu);
  EXPECT_EQ(Pixel(17, 19), 0u);
  EXPECT_EQ(Pixel(22, 20), 0u);
  EXPECT_EQ(Pixel(20, 18), 0u);
  EXPECT_EQ(Pixel(20, 21), 0u);
}

TEST_F(ImageTest, UnturnedOddSizesCentreOnTheMiddlePixel) {
  // 5 x 3, red top-left, blue bottom-right: the corner offset (-2.5, -1.5) puts it at (17, 18).
  std::vector<uint32_t> pixels(15, kGreen);
  pixels[0] = kRed;
  // Index 14 is 2 * 5 + 4, the last pixel of the last row.
  pixels[14] = kBlue;
  const std::string path = dir / "odd.png";
  WritePixelsPng(path, 5, 3, pixels);
  const int image = LoadImageFile(path.c_str(), 0);
  // Mirroring swaps columns inside the same rectangle, 17 to 21 by 18 to 20, and must not shift it
  // by a pixel. Red moves from column 17 to 21, and blue from 21 to 17, which leaves green at (21,
  // 20).
  for (int mirrored : {0, 1}) {
    ClearScreen();
    DrawImageRotated(20, 20, 1.0, 0.0, image, 1, mirrored);
    EXPECT_EQ(Pixel(17, 18), mirrored ? 0x00FF00u : 0xFF0000u);
    EXPECT_EQ(Pixel(21, 18), mirrored ? 0xFF0000u : 0x00FF00u);
    EXPECT_EQ(Pixel(21, 20), mirrored ? 0x00FF00u : 0x0000FFu);
    EXPECT_EQ(Pixel(16, 18), 0u);
    EXPECT_EQ(Pixel(22, 20), 0u);
    EXPECT_EQ(Pixel(19, 17), 0u);
    EXPECT_EQ(Pixel(19, 21), 0u);
  }
}

TEST_F(RotatedImageTest, PositiveAngleTurnsClockwise) {
  // A quarter turn clockwise takes the right half (blue) below the centre.
  DrawImageRotated(20, 20, 1.0, std::acos(0.0), image, 1, 0);
  // The angle is half of pi. The 4 x 2 picture becomes 2 x 4 and covers columns 19 to 20 and rows
  // 18 to 21, red in the upper two rows and blue in the lower two.
  EXPECT_EQ(Pixel(19, 18), 0xFF0000u);
  EXPECT_EQ(Pixel(20, 19), 0xFF0000u);
  EXPECT_EQ(Pixel(19, 20), 0x0000FFu);
  EXPECT_EQ(Pixel(20, 21), 0x0000FFu);
  EXPECT_EQ(Pixel(18, 20), 0u) << "the turned image is 2 wide";
  EXPECT_EQ(Pixel(21, 20), 0u);
  EXPECT_EQ(Pixel(19, 22), 0u) << "and 4 tall";
}

TEST_F(RotatedImageTest, MirroredAndScaled) {
  // At scale 2 the picture is 8 x 4, covering columns 16 to 23 and rows 18 to 21. Mirrored, its
  // blue half comes first, in columns 16 to 19.
  DrawImageRotated(20, 20, 2.0, 0.0, image, 1, 1);
  EXPECT_EQ(Pixel(16, 18), 0x0000FFu);
  EXPECT_EQ(Pixel(19, 21), 0x0000FFu);
  EXPECT_EQ(Pixel(20, 18), 0xFF0000u);
  EXPECT_EQ(Pixel(23, 21), 0xFF0000u);
  EXPECT_EQ(Pixel(15, 20), 0u);
  EXPECT_EQ(Pixel(24, 20), 0u);
  EXPECT_EQ(Pixel(20, 22), 0u);
}

TEST_F(RotatedImageTest, DegenerateTransformsDrawNothing) {
  // The handle is valid, so the answer is 0 and not the -1 an invalid handle gets, although
  // nothing is drawn.
  for (double scale : {0.0, std::nan(""), HUGE_VAL}) EXPECT_EQ(DrawImageRotated(20, 20, scale, 0.0, image, 1, 0), 0);
  EXPECT_EQ(DrawImageRotated(20, 20, 1.0, std::nan(""), image, 1, 0), 0);
  EXPECT_TRUE(CanvasIsBlack());
}

TEST_F(RotatedImageTest, StretchedFillsTheRectangle) {
  // The right and bottom edges are exclusive, so the target is 8 x 2. Each source column fills two
  // pixels, and the colour changes at 10 + 2 * 2 = 14.
  DrawImageStretched(10, 10, 18, 12, image, 1);
  for (int x = 10; x < 18; ++x) {
    EXPECT_EQ(Pixel(x, 10), x < 14 ? 0xFF0000u : 0x0000FFu) << x;
    EXPECT_EQ(Pixel(x, 11), x < 14 ? 0xFF0000u : 0x0000FFu) << x;
  }
  EXPECT_EQ(Pixel(18, 10), 0u);
  EXPECT_EQ(Pixel(10, 12), 0u);
  // An empty or inverted rectangle draws nothing.
  ClearScreen();
  // The first rectangle has no width, from 30 to 30; the second has its right and bottom edges
  // before its left and top.
  DrawImageStretched(30, 30, 30, 40, image, 1);
  DrawImageStretched(40, 40, 30, 30, image, 1);
  EXPECT_TRUE(CanvasIsBlack());
}

}  // namespace
