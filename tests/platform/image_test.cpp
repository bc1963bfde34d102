/*
 * Loads small pictures made on the spot, draws them and reads single canvas pixels back to check
 * decoding, cutting into cells, clipping, blending and the plain, stretched and turned draws. The
 * pictures are written to the fixture's folder and reached through handles, which stop working
 * once the images are deleted or the kit ends. The last tests cover decoding ahead: PrepareImage
 * names a path, ImagePrepared tells when it is done, and the next load of that path takes the
 * result.
 */
#include <zlib.h>

#include <chrono>
#include <cmath>
#include <limits>
#include <string>
#include <thread>
#include <vector>

#include "kit_fixture.h"
#include "os/log.h"
#include "platform/kit_internal.h"

namespace {

// Picture pixels carry alpha in the top byte. The canvas values read back by Pixel have zero
// there, so kRed appears as 0xFF0000.
constexpr uint32_t kRed = 0xFFFF0000u, kBlue = 0xFF0000FFu, kGreen = 0xFF00FF00u;

// A PNG whose header claims width x height, followed by a few bytes of image data.
std::vector<uint8_t> PngWithHeader(uint32_t width, uint32_t height) {
  std::vector<uint8_t> bytes = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
  // PNG stores its numbers with the high byte first.
  auto put32 = [&](uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8) bytes.push_back(static_cast<uint8_t>(v >> shift));
  };
  auto chunk = [&](const char* type, const std::vector<uint8_t>& data) {
    put32(static_cast<uint32_t>(data.size()));
    // Marks the place after the length, because a chunk's checksum covers its type and data but
    // not its length. With correct checksums a reader cannot turn these files down for a bad sum
    // before it looks at the size.
    const size_t start = bytes.size();
    bytes.insert(bytes.end(), type, type + 4);
    bytes.insert(bytes.end(), data.begin(), data.end());
    put32(static_cast<uint32_t>(crc32(0, bytes.data() + start, static_cast<uInt>(bytes.size() - start))));
  };
  std::vector<uint8_t> header;
  for (uint32_t v : {width, height})
    for (int shift = 24; shift >= 0; shift -= 8) header.push_back(static_cast<uint8_t>(v >> shift));
  header.insert(header.end(), {8, 6, 0, 0, 0});  // 8-bit RGBA
  chunk("IHDR", header);
  chunk("IDAT", {0x78, 0x9C, 0x03, 0x00});
  chunk("IEND", {});
  return bytes;
}

class ImageTest : public KitTest {};

TEST_F(ImageTest, BrokenFilesGiveNoImage) {
  const std::string good = dir / "good.png";
  WriteSolidPng(good, 8, 8, kRed);
  const std::vector<uint8_t> goodBytes = ReadBytes(good);
  struct Case {
    const char* name;
    std::vector<uint8_t> bytes;
  };
  // 4097 is one more than the widest side the next test loads, and 100000 x 100000 is a pixel
  // count that does not fit in 32 bits.
  const Case cases[] = {
      {"empty", {}},
      {"garbage", std::vector<uint8_t>(300, 0xA5)},
      {"truncated", std::vector<uint8_t>(goodBytes.begin(), goodBytes.begin() + goodBytes.size() / 2)},
      {"signature only", std::vector<uint8_t>(goodBytes.begin(), goodBytes.begin() + 8)},
      {"huge header", PngWithHeader(100000, 100000)},
      {"too wide", PngWithHeader(4097, 1)},
      {"zero height", PngWithHeader(16, 0)},
  };
  for (const Case& c : cases) {
    const std::string path = dir / "broken.png";
    WriteBytes(path, c.bytes);
    EXPECT_EQ(LoadImageFile(path.c_str(), 0), -1) << c.name;
    // Filled with 7 so that the -1 found afterwards must have been written by the failing call.
    int handles[2] = {7, 7};
    EXPECT_EQ(LoadImageGrid(path.c_str(), 2, 2, 1, 1, 1, handles, 0), -1) << c.name;
    EXPECT_EQ(handles[0], -1) << c.name;
    EXPECT_EQ(handles[1], -1) << c.name;
  }
  EXPECT_EQ(LoadImageFile((dir / "missing.png").c_str(), 0), -1);
  EXPECT_EQ(LoadImageFile(nullptr, 0), -1);
  // No failure above may leave an image behind, not even part of a grid.
  EXPECT_EQ(LiveImageCount(), 0);
}

TEST_F(ImageTest, SidesUpTo4096AreAccepted) {
  const std::string path = dir / "wide.png";
  WriteSolidPng(path, 4096, 1, kGreen);
  const int image = LoadImageFile(path.c_str(), 0);
  ASSERT_GE(image, 0);
  // The picture is far wider than the screen, so the draw has to stop at the last column, 639,
  // without running on into row 1.
  DrawImage(0, 0, image, 1);
  EXPECT_EQ(Pixel(639, 0), 0x00FF00u);
  EXPECT_EQ(Pixel(0, 1), 0u);
}

TEST_F(ImageTest, TransparencyFlagUsesOrIgnoresAlpha) {
  const std::string path = dir / "alpha.png";
  // Opaque red, half-covering white, fully transparent green.
  WritePixelsPng(path, 3, 1, {kRed, 0x80FFFFFFu, 0x0000FF00u});
  const int image = LoadImageFile(path.c_str(), 0);
  ASSERT_GE(image, 0);
  DrawImage(10, 10, image, 1);
  EXPECT_EQ(Pixel(10, 10), 0xFF0000u);
  // White at alpha 0x80 over black: 255 * 128 / 255 = 128, which is 0x80 in each channel.
  EXPECT_EQ(Pixel(11, 10), 0x808080u);
  EXPECT_EQ(Pixel(12, 10), 0u);
  // With the flag at 0 the colours are copied as they are, so even the fully transparent green
  // shows.
  DrawImage(10, 11, image, 0);
  EXPECT_EQ(Pixel(11, 11), 0xFFFFFFu);
  EXPECT_EQ(Pixel(12, 11), 0x00FF00u);
}

TEST_F(ImageTest, BlendScalesCoverageAndClipLimitsDrawing) {
  const std::string path = dir / "white.png";
  WriteSolidPng(path, 4, 4, 0xFFFFFFFFu);
  const int image = LoadImageFile(path.c_str(), 0);
  SetBlend(1, 100);
  DrawImage(0, 0, image, 1);
  SetBlend(0, 0);
  // The opaque white is scaled by 100 of 255, and over black that leaves 100, or 0x64, in each
  // channel.
  EXPECT_EQ(Pixel(3, 3), 0x646464u);
  // The right and bottom edges are exclusive. The image at 19 reaches to 22, so (22, 22) is inside
  // the picture but outside the clip.
  SetClipRect(20, 20, 22, 22);
  DrawImage(19, 19, image, 1);
  EXPECT_EQ(Pixel(19, 19), 0u);
  EXPECT_EQ(Pixel(20, 20), 0xFFFFFFu);
  EXPECT_EQ(Pixel(21, 21), 0xFFFFFFu);
  EXPECT_EQ(Pixel(22, 22), 0u);
}

TEST_F(ImageTest, GridCellsAreCutLeftToRightThenTopToBottom) {
  // Three across, two down, cells of 2 x 2 with the cell's index in the red channel.
  std::vector<uint32_t> pixels(6 * 4);
  // One is added to the index so that the first cell differs from the black canvas. For the pixel
  // (2, 3) this is 1 * 3 + 1 + 1 = 5.
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 6; ++x) pixels[y * 6 + x] = 0xFF000000u | (static_cast<uint32_t>((y / 2) * 3 + x / 2 + 1) << 16);
  const std::string path = dir / "grid.png";
  WritePixelsPng(path, 6, 4, pixels);
  int handles[5];
  // Five cells of the six that fit: a grid may leave its last places unused.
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
  // Four cells of 2 pixels need a width of 8, and the picture has 6.
  EXPECT_EQ(LoadImageGrid(path.c_str(), 4, 4, 1, 2, 2, tooMany, 0), -1) << "grid wider than the picture";
  EXPECT_EQ(tooMany[3], -1);
  EXPECT_EQ(LoadImageGrid(path.c_str(), 7, 3, 2, 2, 2, tooMany, 0), -1) << "more cells than the grid";
  // The two refused grids made no images, and the five from before are still there.
  EXPECT_EQ(LiveImageCount(), 5);
}

// A 4 x 2 picture, left half red and right half blue.
class RotatedImageTest : public ImageTest {
 protected:
  void SetUp() override {
    ImageTest::SetUp();
    const std::string path = dir / "halves.png";
    WritePixelsPng(path, 4, 2, {kRed, kRed, kBlue, kBlue, kRed, kRed, kBlue, kBlue});
    image = LoadImageFile(path.c_str(), 0);
    ASSERT_GE(image, 0);
  }
  int image = -1;
};

TEST_F(RotatedImageTest, UnturnedIsCentredOnThePoint) {
  // The 4 x 2 image lies evenly around the point, on columns 18 to 21 and rows 19 to 20. The zero
  // checks are the pixels just outside each side.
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
  pixels[14] = kBlue;
  const std::string path = dir / "odd.png";
  WritePixelsPng(path, 5, 3, pixels);
  const int image = LoadImageFile(path.c_str(), 0);
  for (int mirrored : {0, 1}) {
    // Without this the unmirrored picture would still be on the canvas in the second round.
    ClearScreen();
    // Mirroring swaps left and right only: red moves from (17, 18) to (21, 18) and blue from (21,
    // 20) to (17, 20), while the rows stay.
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
  // Turned, the image covers columns 19 to 20 and rows 18 to 21, with the red left half on top.
  EXPECT_EQ(Pixel(19, 18), 0xFF0000u);
  EXPECT_EQ(Pixel(20, 19), 0xFF0000u);
  EXPECT_EQ(Pixel(19, 20), 0x0000FFu);
  EXPECT_EQ(Pixel(20, 21), 0x0000FFu);
  EXPECT_EQ(Pixel(18, 20), 0u) << "the turned image is 2 wide";
  EXPECT_EQ(Pixel(21, 20), 0u);
  EXPECT_EQ(Pixel(19, 22), 0u) << "and 4 tall";
}

TEST_F(RotatedImageTest, MirroredAndScaled) {
  // At scale 2 the image is 8 x 4, on columns 16 to 23 and rows 18 to 21. The mirror puts blue on
  // the left, up to column 19.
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
  // A scale or angle that gives no usable size is not an error: the answer is 0, while a bad
  // handle gives -1.
  for (double scale : {0.0, std::nan(""), HUGE_VAL}) EXPECT_EQ(DrawImageRotated(20, 20, scale, 0.0, image, 1, 0), 0);
  EXPECT_EQ(DrawImageRotated(20, 20, 1.0, std::nan(""), image, 1, 0), 0);
  EXPECT_TRUE(CanvasIsBlack());
}

TEST_F(RotatedImageTest, StretchedFillsTheRectangle) {
  DrawImageStretched(10, 10, 18, 12, image, 1);
  // Four source columns spread over eight, two each, so the colour changes at 10 + 4 = 14. The
  // corner (18, 12) itself is not drawn.
  for (int x = 10; x < 18; ++x) {
    EXPECT_EQ(Pixel(x, 10), x < 14 ? 0xFF0000u : 0x0000FFu) << x;
    EXPECT_EQ(Pixel(x, 11), x < 14 ? 0xFF0000u : 0x0000FFu) << x;
  }
  EXPECT_EQ(Pixel(18, 10), 0u);
  EXPECT_EQ(Pixel(10, 12), 0u);
  // An empty or inverted rectangle draws nothing.
  ClearScreen();
  // The first rectangle has no width, and the second has its right and bottom edges before its
  // left and top.
  DrawImageStretched(30, 30, 30, 40, image, 1);
  DrawImageStretched(40, 40, 30, 30, image, 1);
  EXPECT_TRUE(CanvasIsBlack());
}

// Pictures wholly clear at the ends of their rows, by different amounts a row (one row all
// clear), drawn as a whole and as grid cells whose rows end elsewhere than the picture's: a plain
// draw gives the pixels the stretched draw at the same size puts one by one, over a varied
// canvas, partly off each side of the screen and of a clip, with and without a blend.
TEST_F(ImageTest, RowsClearAtTheirEndsDrawAsPixelByPixel) {
  constexpr int kWidth = 24, kHeight = 6;
  std::vector<uint32_t> pixels(kWidth * kHeight, 0x00FFFFFFu);  // clear, but not zero
  // Each row is drawn from its first value up to, not including, its end; row 3 starts at its end
  // and is empty. Cut at column 12, row 4 is clear in the left cell, and rows 2 and 5 are clear in
  // the right one.
  const int firstDrawn[kHeight] = {0, 3, 9, kWidth, 13, 1};
  const int endDrawn[kHeight] = {kWidth, 20, 11, kWidth, 23, 2};
  // Alpha runs from 40 at column 0 to 247 at column 23, never 0 or 255, so each of these pixels
  // has to be mixed with what is under it.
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
          // Opens the clip again, since the last round may have left a narrow one that would cut
          // the stripes off.
          SetClipRect(0, 0, 640, 480);
          // The stripes are vertical, so the two draws, 20 rows apart, lie over the same colours
          // and can be compared directly.
          for (int stripe = 0; stripe < 640; stripe += 5)
            DrawRect(stripe, 0, stripe + 5, 480, ColorFromRgb(stripe % 256, 255 - stripe % 200, 77), 1);
          // Set only after the background is complete; it leaves five columns inside the picture's
          // area.
          if (clipped) SetClipRect(x + 4, 0, x + 9, 480);
          SetBlend(blend, 150);
          DrawImage(x, 10, drawn.image, 1);
          DrawImageStretched(x, 30, x + drawn.width, 30 + kHeight, drawn.image, 1);
          // Back to opaque, or the next round's stripes would mix with the cleared canvas.
          SetBlend(0, 0);
          // One column more on each side is compared, to catch a row that is drawn too far.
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
  // At the highest int, adding the picture's width to the position would overflow, so the draws
  // must cope with edges that do not fit in an int.
  for (int x : {kLow, kHigh}) {
    DrawImage(x, x, image, 1);
    // From the lowest int this is a huge rectangle still far off the screen; from the highest it
    // is inverted, because half of it lies to the left.
    DrawImageStretched(x, x, x / 2, x / 2, image, 1);
    DrawImageRotated(x, x, 1.0, 0.0, image, 1, 1);
    DrawImageRotated(x, x, 3.0, 1.0, image, 1, 0);
    DrawTextFormatted(x, x, ColorFromRgb(255, 255, 255), "WWW");
  }
  EXPECT_TRUE(CanvasIsBlack());
  // The width is 2^32 - 1, more than an int can hold, yet the part on the screen must still be
  // filled.
  DrawImageStretched(kLow, kLow, kHigh, kHigh, image, 1);  // the screen is a tiny part of it
  EXPECT_EQ(Pixel(0, 0), 0xFF0000u);
  EXPECT_EQ(Pixel(639, 479), 0xFF0000u);
}

TEST_F(ImageTest, InvalidAndReleasedHandlesDoNothing) {
  const std::string path = dir / "red.png";
  WriteSolidPng(path, 4, 4, kRed);
  const int released = LoadImageFile(path.c_str(), 0);
  ASSERT_GE(released, 0);
  EXPECT_EQ(DeleteAllImages(0), 0);
  EXPECT_EQ(LiveImageCount(), 0);
  // No image, one that was deleted, a number never given out, and a negative other than -1 are
  // treated alike, in the log name too.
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
  // The kit is started again so that the old handle meets a running kit with no images, not one
  // that has ended.
  ASSERT_EQ(InitPlatform(), 0);
  EXPECT_EQ(DrawImage(0, 0, loaded, 1), -1);
}

// Waits for a picture named by PrepareImage to be decoded; false when it never is.
bool WaitUntilPrepared(const std::string& path) {
  return WaitUntil([&] { return ImagePrepared(path.c_str()); });
}

// A picture decoded ahead of its load loads as it would have, as a file and as a grid: the same
// answer, the same report of a failure (made by the load, not by the hint), the same pixels.
TEST_F(ImageTest, APreparedPictureLoadsAsItWouldHave) {
  WritePixelsPng(dir / "good.png", 4, 2, {kRed, kRed, kBlue, kBlue, kGreen, kGreen, kRed, kBlue});
  WriteBytes(dir / "garbage.png", std::vector<uint8_t>(300, 0xA5));
  // One picture that loads, one that cannot be decoded and one that is not there. Preparing has to
  // finish for all three, so being prepared does not mean that the load will succeed.
  for (const char* name : {"good.png", "garbage.png", "missing.png"}) {
    for (bool grid : {false, true}) {
      const std::string path = dir / name;
      struct Load {
        bool loaded;
        std::string told;
        std::vector<uint32_t> drawn;
      } loads[2];
      for (bool prepared : {false, true}) {
        // Clears what earlier rounds reported, so that both loads of a broken file start alike and
        // their messages can be compared.
        ForgetReportedProblems();
        testing::internal::CaptureStderr();
        if (prepared) {
          PrepareImage(path.c_str());
          // The load is to take what the preparer made, not open the file itself.
          EXPECT_TRUE(WaitUntilPrepared(path)) << name;
        }
        // Ends the first capture before the next begins, since googletest allows one capture of
        // stderr at a time. It also keeps the hint's output apart from the load's.
        EXPECT_EQ(testing::internal::GetCapturedStderr(), "") << name << ": the hint reports nothing";
        testing::internal::CaptureStderr();
        int handles[2] = {-1, -1};
        Load& load = loads[prepared];
        // The two loads tell success differently: the grid answers 0, the file a handle of 0 or
        // more. The inner assignment keeps that handle for drawing.
        load.loaded = grid ? LoadImageGrid(path.c_str(), 2, 2, 1, 2, 2, handles, 0) == 0
                           : (handles[0] = LoadImageFile(path.c_str(), 0)) >= 0;
        load.told = testing::internal::GetCapturedStderr();
        EXPECT_FALSE(ImagePrepared(path.c_str())) << name << ": the load took it";
        ClearScreen();
        // A single file leaves the second handle at -1, and failed loads leave both there. Those
        // draws do nothing, so the canvas stays black in both rounds.
        for (int i = 0; i < 2; ++i) DrawImage(10 * i, 0, handles[i], 0);
        // The first 20 rows are enough, as the pictures are 2 pixels high and drawn at the top.
        load.drawn.assign(TheCanvas().pixels, TheCanvas().pixels + 20 * kCanvasWidth);
        // Empties the image list, so that the next round starts without images.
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
  // The fixture has already started the kit, so it is ended here to get back to the state before a
  // start.
  EndPlatform();
  PrepareImage(first.c_str());
  PrepareImage(never.c_str());
  // Gives a decode that begins too early time to finish and be seen by the check below.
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
  // This picture was decoded but never loaded, so ending the kit has to drop it, and the new start
  // must not take up its name again.
  EXPECT_FALSE(ImagePrepared(never.c_str()));
  ASSERT_EQ(InitPlatform(), 0);
  EXPECT_FALSE(ImagePrepared(never.c_str())) << "a dropped picture came back";
}

}  // namespace
