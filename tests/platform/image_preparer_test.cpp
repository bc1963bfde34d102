// Pictures decoded ahead of their load on the preparer's thread.
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "image_fixture.h"
#include "os/log.h"

namespace {

// Waits for a picture named by PrepareImage to be decoded; false when it never is.
bool WaitUntilPrepared(const std::string& path) {
  return WaitUntil([&] { return ImagePrepared(path.c_str()); });
}

// A picture decoded ahead of its load loads as it would have, as a file and as a grid: the same
// answer, the same report of a failure (made by the load, not by the hint), the same pixels.
TEST_F(ImageTest, APreparedPictureLoadsAsItWouldHave) {
  WritePixelsPng(dir / "good.png", 4, 2, {kRed, kRed, kBlue, kBlue, kGreen, kGreen, kRed, kBlue});
  WriteBytes(dir / "garbage.png", std::vector<uint8_t>(300, 0xA5));
  for (const char* name : {"good.png", "garbage.png", "missing.png"}) {
    for (bool grid : {false, true}) {
      const std::string path = dir / name;
      struct Load {
        bool loaded;
        std::string told;
        std::vector<uint32_t> drawn;
      } loads[2];
      for (bool prepared : {false, true}) {
        ForgetReportedProblems();
        testing::internal::CaptureStderr();
        if (prepared) {
          PrepareImage(path.c_str());
          // The load is to take what the preparer made, not open the file itself.
          EXPECT_TRUE(WaitUntilPrepared(path)) << name;
        }
        EXPECT_EQ(testing::internal::GetCapturedStderr(), "") << name << ": the hint reports nothing";
        testing::internal::CaptureStderr();
        int handles[2] = {-1, -1};
        Load& load = loads[prepared];
        load.loaded = grid ? LoadImageGrid(path.c_str(), 2, 2, 1, 2, 2, handles, 0) == 0
                           : (handles[0] = LoadImageFile(path.c_str(), 0)) >= 0;
        load.told = testing::internal::GetCapturedStderr();
        EXPECT_FALSE(ImagePrepared(path.c_str())) << name << ": the load took it";
        ClearScreen();
        for (int i = 0; i < 2; ++i) DrawImage(10 * i, 0, handles[i], 0);
        load.drawn.assign(TheCanvas().pixels, TheCanvas().pixels + 20 * kCanvasWidth);
        DeleteAllImages(0);
      }
      const char* form = grid ? "grid" : "file";
      EXPECT_EQ(loads[0].loaded, std::string(name) == "good.png") << name << " " << form;
      EXPECT_EQ(loads[1].loaded, loads[0].loaded) << name << " " << form;
      EXPECT_EQ(loads[1].told, loads[0].told) << name << " " << form;
      EXPECT_EQ(loads[1].drawn, loads[0].drawn) << name << " " << form;
    }
  }
}

// Pictures named before the kit starts wait for it, as the game's first frame names them: they
// are decoded once it has started its files, and those never loaded are dropped when it ends.
TEST_F(ImageTest, PicturesNamedBeforeTheKitStartsAreDecodedOnceItHas) {
  const std::string first = dir / "first.png", never = dir / "never.png";
  WriteSolidPng(first, 4, 4, kRed);
  WriteSolidPng(never, 4, 4, kBlue);
  EndPlatform();
  PrepareImage(first.c_str());
  PrepareImage(never.c_str());
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  EXPECT_FALSE(ImagePrepared(first.c_str())) << "decoded before the kit started";
  ASSERT_EQ(InitPlatform(), 0);
  EXPECT_TRUE(WaitUntilPrepared(first));
  EXPECT_TRUE(WaitUntilPrepared(never));
  const int image = LoadImageFile(first.c_str(), 0);
  ASSERT_GE(image, 0);
  EXPECT_EQ(DrawImage(0, 0, image, 0), 0);
  EXPECT_EQ(Pixel(3, 3), 0xFF0000u);
  EndPlatform();
  EXPECT_FALSE(ImagePrepared(never.c_str()));
  ASSERT_EQ(InitPlatform(), 0);
  EXPECT_FALSE(ImagePrepared(never.c_str())) << "a dropped picture came back";
}

}  // namespace
