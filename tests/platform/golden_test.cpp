// A small scene drawn with every kind of image and text drawing, compared with a reference
// picture. LUMAROC_UPDATE_GOLDEN=1 rewrites the reference from this run.
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "kit_fixture.h"
#include "png_file.h"

namespace {

// The picture lives in the source tree's golden folder given at build time, so an update run
// changes the file that later runs compare with.
const std::string kReference = std::string(LUMAROC_GOLDEN_DIR) + "/kit_scene.png";

// A 40 x 40 ball: opaque orange in the middle fading out to transparent at the rim, with a
// dark mark in the top-left quarter so that turns and mirrors show.
std::vector<uint32_t> Ball() {
  std::vector<uint32_t> pixels(40 * 40);
  for (int y = 0; y < 40; ++y)
    for (int x = 0; x < 40; ++x) {
      // 19.5 is the middle of the indices 0 to 39, which makes the ball symmetric.
      const double d = std::hypot(x - 19.5, y - 19.5);
      // Alpha falls linearly over the 8 pixels between radius 12 and 20: at d = 16 it is 255 * 4 /
      // 8, cut to 127.
      const int alpha = d < 12 ? 255 : d < 20 ? static_cast<int>(255 * (20 - d) / 8) : 0;
      const uint32_t rgb = (x < 16 && y < 16) ? 0x402000u : 0xFF9020u;
      pixels[y * 40 + x] = (static_cast<uint32_t>(alpha) << 24) | rgb;
    }
  return pixels;
}

// The order of calls is part of the reference: later shapes mix with what lies under them, and the
// blend set by SetBlend holds until it is set again.
void DrawScene(int ball) {
  const int white = ColorFromRgb(255, 255, 255);
  DrawRect(0, 0, 640, 480, ColorFromRgb(30, 170, 30), 1);
  DrawImage(10, 10, ball, 1);
  DrawImage(60, 10, ball, 0);
  DrawImageStretched(110, 10, 190, 50, ball, 1);
  DrawImageRotated(230, 30, 1.0, 0.017444444444444446, ball, 1, 0);
  DrawImageRotated(300, 30, 1.5, 0.7853981633974483, ball, 1, 1);
  // Covers both the ball and the rectangle that overlaps it, then goes back to opaque for the
  // circle.
  SetBlend(1, 100);
  DrawImage(360, 10, ball, 1);
  DrawRect(380, 20, 440, 60, ColorFromRgb(0, 0, 255), 1);
  SetBlend(0, 0);
  DrawCircleShape(500, 35, 25, ColorFromRgb(200, 40, 40), 1, 1);
  const char* titles[] = {
      "\x96\xE9\x96\xBE\x82\xAF\x83V\x83O\x83i\x83\x8B",                   // 夜明けシグナル
      "\x8D|\x93S\x83\x89\x83\x93\x83i\x81[",                                // 鋼鉄ランナー
      "\x8C\x8E\x89" "e\x89~\x95\x91\x81`\x95\x97\x82\xCC\x8F\xCD\x81`",     // 月影円舞～風の章～
      "\x8E\xB4 -Shizuku-",                                                  // 雫 -Shizuku-
      "\x90^\x96\xE9\x92\x86\x93V\x95\xB6\x91\xE4",                          // 真夜中天文台
  };
  // The position runs on through both sizes: size 14 steps by 20 from 80 to 160, and size 16 goes
  // on from 180 in steps of 22.
  int y = 80;
  for (int size : {14, 16}) {
    SetTextSize(size);
    for (const char* title : titles) {
      DrawTextFormatted(20, y, white, title);
      y += size + 6;
    }
  }
  SetTextSize(16);
  DrawTextFormatted(340, 80, white, "SCORE %07d", 1234567);
  SetBlend(1, 100);
  DrawTextFormatted(340, 100, white, "  GAME START");
  SetBlend(0, 0);
}

TEST(GoldenFrameTest, SceneMatchesTheReference) {
  TempDir dir;
  const std::string ballPath = dir / "ball.png";
  WritePixelsPng(ballPath, 40, 40, Ball());
  UseHeadlessHost();
  ASSERT_EQ(InitPlatform(), 0);
  const int ball = LoadImageFile(ballPath.c_str(), 0);
  ASSERT_GE(ball, 0);
  DrawScene(ball);
  // A copy taken before the kit ends, so the comparison does not depend on what ending it does to
  // the canvas.
  std::vector<uint32_t> frame(TheCanvas().pixels, TheCanvas().pixels + kCanvasWidth * kCanvasHeight);
  EndPlatform();

  const char* update = std::getenv("LUMAROC_UPDATE_GOLDEN");
  if (update != nullptr && std::string(update) == "1") {
    std::string error;
    // An update run does not stop here: it reads the new file back and compares it, so a picture
    // that does not survive writing and reading fails at once.
    ASSERT_TRUE(WritePngFile(kReference, kCanvasWidth, kCanvasHeight, frame.data(), false, error)) << error;
  }
  int width = 0, height = 0;
  std::vector<uint32_t> reference;
  ASSERT_TRUE(ReadPng(kReference, width, height, reference)) << kReference;
  ASSERT_EQ(width, kCanvasWidth);
  ASSERT_EQ(height, kCanvasHeight);
  int differing = 0, first = -1;
  // Only the reference is masked, because the canvas keeps zero in its top byte. A canvas pixel
  // with anything there counts as different.
  for (size_t i = 0; i < frame.size(); ++i)
    if ((reference[i] & 0xFFFFFFu) != frame[i]) {
      if (first < 0) first = static_cast<int>(i);
      ++differing;
    }
  // Turns an index into a position: on a canvas 640 wide, 1930 is (10, 3).
  EXPECT_EQ(differing, 0) << "first at (" << first % kCanvasWidth << ", " << first / kCanvasWidth << ")";
}

}  // namespace
