// Picture handles: the cells of a grid, and handles invalid or released.
#include <string>
#include <vector>

#include "image_fixture.h"

namespace {

TEST_F(ImageTest, GridCellsAreCutLeftToRightThenTopToBottom) {
  // Three across, two down, cells of 2 x 2 with the cell's index in the red channel.
  std::vector<uint32_t> pixels(6 * 4);
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 6; ++x) pixels[y * 6 + x] = 0xFF000000u | (static_cast<uint32_t>((y / 2) * 3 + x / 2 + 1) << 16);
  const std::string path = dir / "grid.png";
  WritePixelsPng(path, 6, 4, pixels);
  int handles[5];
  ASSERT_EQ(LoadImageGrid(path.c_str(), 5, 3, 2, 2, 2, handles, 0), 0);
  EXPECT_EQ(LiveImageCount(), 5);
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(ImageLogName(handles[i]), "img:" + path + "#" + std::to_string(i));
    DrawImage(100, 100, handles[i], 1);
    EXPECT_EQ(Pixel(100, 100), static_cast<uint32_t>(i + 1) << 16) << i;
    EXPECT_EQ(Pixel(101, 101), static_cast<uint32_t>(i + 1) << 16) << i;
    EXPECT_EQ(Pixel(102, 100), 0u) << "a cell is 2 pixels wide";
  }
  int tooMany[8];
  EXPECT_EQ(LoadImageGrid(path.c_str(), 4, 4, 1, 2, 2, tooMany, 0), -1) << "grid wider than the picture";
  EXPECT_EQ(tooMany[3], -1);
  EXPECT_EQ(LoadImageGrid(path.c_str(), 7, 3, 2, 2, 2, tooMany, 0), -1) << "more cells than the grid";
  EXPECT_EQ(LiveImageCount(), 5);
}

TEST_F(ImageTest, InvalidAndReleasedHandlesDoNothing) {
  const std::string path = dir / "red.png";
  WriteSolidPng(path, 4, 4, kRed);
  const int released = LoadImageFile(path.c_str(), 0);
  ASSERT_GE(released, 0);
  EXPECT_EQ(DeleteAllImages(0), 0);
  EXPECT_EQ(LiveImageCount(), 0);
  for (int handle : {-1, released, 12345, -100}) {
    EXPECT_EQ(DrawImage(0, 0, handle, 1), -1);
    EXPECT_EQ(DrawImageStretched(0, 0, 10, 10, handle, 1), -1);
    EXPECT_EQ(DrawImageRotated(20, 20, 1.0, 0.5, handle, 1, 1), -1);
    EXPECT_EQ(ImageLogName(handle), "-1");
  }
  EXPECT_TRUE(CanvasIsBlack());
  // The images of a finished run are gone after the kit ends.
  const int loaded = LoadImageFile(path.c_str(), 0);
  ASSERT_GE(loaded, 0);
  EndPlatform();
  EXPECT_EQ(LiveImageCount(), 0);
  ASSERT_EQ(InitPlatform(), 0);
  EXPECT_EQ(DrawImage(0, 0, loaded, 1), -1);
}

}  // namespace
