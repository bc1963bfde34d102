// Pictures drawn under a blend and a clip.
#include <string>

#include "image_fixture.h"

namespace {

// An opaque white picture is drawn through a blend of 100, which turns 255 into 100 (0x64) over
// black, then across a clip whose right and bottom edges are exclusive.
TEST_F(ImageTest, BlendScalesCoverageAndClipLimitsDrawing) {
  const std::string path = dir / "white.png";
  WriteSolidPng(path, 4, 4, 0xFFFFFFFFu);
  const int image = LoadImageFile(path.c_str(), 0);
  SetBlend(1, 100);
  DrawImage(0, 0, image, 1);
  SetBlend(0, 0);
  EXPECT_EQ(Pixel(3, 3), 0x646464u);
  SetClipRect(20, 20, 22, 22);
  DrawImage(19, 19, image, 1);
  EXPECT_EQ(Pixel(19, 19), 0u);
  EXPECT_EQ(Pixel(20, 20), 0xFFFFFFu);
  EXPECT_EQ(Pixel(21, 21), 0xFFFFFFu);
  EXPECT_EQ(Pixel(22, 22), 0u);
}

}  // namespace
