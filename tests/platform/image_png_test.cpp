// PNG files: what the decoder refuses, the largest sides it takes, and the alpha the load keeps
// or ignores.
#include <zlib.h>

#include <string>
#include <vector>

#include "image_fixture.h"

namespace {

// A PNG whose header claims width x height, followed by a few bytes of image data.
std::vector<uint8_t> PngWithHeader(uint32_t width, uint32_t height) {
  std::vector<uint8_t> bytes = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
  // PNG stores its numbers most significant byte first, so the shift runs from 24 down to 0: 4097
  // is written as 00 00 10 01.
  auto put32 = [&](uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8) bytes.push_back(static_cast<uint8_t>(v >> shift));
  };
  auto chunk = [&](const char* type, const std::vector<uint8_t>& data) {
    put32(static_cast<uint32_t>(data.size()));
    // The checksum covers the type and the data but not the length before them, so its start is
    // taken after the length is written. With a wrong checksum a file could be refused for that
    // and not for the sizes it claims.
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

TEST_F(ImageTest, BrokenFilesGiveNoImage) {
  const std::string good = dir / "good.png";
  WriteSolidPng(good, 8, 8, kRed);
  const std::vector<uint8_t> goodBytes = ReadBytes(good);
  struct Case {
    const char* name;
    std::vector<uint8_t> bytes;
  };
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
    // Both entries start at 7, a value the load has to overwrite: a failed grid load must leave -1
    // in each handle, not whatever the caller had there.
    int handles[2] = {7, 7};
    EXPECT_EQ(LoadImageGrid(path.c_str(), 2, 2, 1, 1, 1, handles, 0), -1) << c.name;
    EXPECT_EQ(handles[0], -1) << c.name;
    EXPECT_EQ(handles[1], -1) << c.name;
  }
  EXPECT_EQ(LoadImageFile((dir / "missing.png").c_str(), 0), -1);
  EXPECT_EQ(LoadImageFile(nullptr, 0), -1);
  // Seven cases loaded two ways and two more loads make sixteen failures, and none may leave an
  // image behind.
  EXPECT_EQ(LiveImageCount(), 0);
}

// This is the accepted side of the limit; the case of 4097 x 1 above is the refused one.
TEST_F(ImageTest, SidesUpTo4096AreAccepted) {
  const std::string path = dir / "wide.png";
  WriteSolidPng(path, 4096, 1, kGreen);
  const int image = LoadImageFile(path.c_str(), 0);
  ASSERT_GE(image, 0);
  DrawImage(0, 0, image, 1);
  // Column 639 is the screen's last, so the picture runs on past the right edge and is cut there.
  // Row 1 stays black because the picture is one pixel tall.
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
  // An alpha of 0x80 is 128 of 255, so white over black comes out as 128 in each channel.
  EXPECT_EQ(Pixel(11, 10), 0x808080u);
  EXPECT_EQ(Pixel(12, 10), 0u);
  // With the last argument 0 the colours are copied whatever their alpha. The clear pixel must
  // then show its green, so the load has to keep the colour of pixels that are fully transparent.
  DrawImage(10, 11, image, 0);
  EXPECT_EQ(Pixel(11, 11), 0xFFFFFFu);
  EXPECT_EQ(Pixel(12, 11), 0x00FF00u);
}

}  // namespace
