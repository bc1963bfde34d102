// The canvas's division-free blending against the rounded division it stands for, on every input,
// and each of the blending's paths against the pixels put one by one.
#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "platform/blend_paths.h"
#include "platform/canvas.h"

// Failures name the path.
void PrintTo(BlendPath path, std::ostream* out) { *out << BlendPathName(path); }

namespace {

uint32_t RoundedDivision(uint32_t x) { return (x + 127) / 255; }

TEST(BlendTest, DivideBy255RoundedIsExactOverItsRange) {
  for (uint32_t x = 0; x <= 255 * 255; ++x)
    ASSERT_EQ(DivideBy255Rounded(x), RoundedDivision(x)) << x;
}

// Every source and target value of a channel at every alpha, in each of the three channels, with
// the other channels holding values that would leak into it if a lane carried over.
TEST(BlendTest, MixPixelEqualsPerChannelRoundedMix) {
  for (uint32_t alpha = 0; alpha <= 255; ++alpha) {
    for (uint32_t s = 0; s <= 255; ++s) {
      for (uint32_t d = 0; d <= 255; ++d) {
        const uint32_t want = RoundedDivision(s * alpha + d * (255 - alpha));
        const uint32_t fill = 255 - s, other = 255 - d;
        for (int shift = 0; shift <= 16; shift += 8) {
          const uint32_t src =
              (0xFFu << 24) | (fill * 0x010101u & ~(0xFFu << shift)) | (s << shift);
          const uint32_t dst = (other * 0x010101u & ~(0xFFu << shift)) | (d << shift);
          const uint32_t mixed = MixPixel(dst, src, alpha);
          ASSERT_EQ((mixed >> shift) & 0xFFu, want)
              << alpha << " " << s << " " << d << " " << shift;
          ASSERT_EQ(mixed >> 24, 0u);
        }
      }
    }
  }
}

// Each test below runs once for each blending path, the path forced for the test, wherever the
// processor has it.
class BlendPathTest : public ::testing::TestWithParam<BlendPath> {
 protected:
  void SetUp() override {
    if (!BlendPathRuns(GetParam()))
      GTEST_SKIP() << "this processor has no " << BlendPathName(GetParam())
                   << ": the blending's " << BlendPathName(GetParam())
                   << " path is not tested here";
    UseBlendPath(GetParam());
  }
  void TearDown() override { UseBlendPath(FastestBlendPath()); }
};

INSTANTIATE_TEST_SUITE_P(EveryPath, BlendPathTest, ::testing::ValuesIn(kBlendPaths),
                         [](const ::testing::TestParamInfo<BlendPath>& info) {
                           return std::string(BlendPathName(info.param));
                         });

// The build gives every x86-64 its vector paths; elsewhere the plain one is there alone.
TEST(BlendPaths, EveryX86ProcessorHasTheSse2Path) {
  EXPECT_TRUE(BlendPathRuns(BlendPath::kPlain));
#if defined(__x86_64__) || defined(_M_X64)
  EXPECT_TRUE(BlendPathRuns(BlendPath::kSse2));
#else
  GTEST_SKIP() << "not an x86-64: the plain path alone is built";
#endif
}

// The blend modes a span is drawn under: opaque, and alpha at the edges of its range and between.
struct BlendCase {
  int mode;
  int param;
};
const BlendCase kBlends[] = {{0, 255}, {0, 7},   {1, 0},   {1, 1},
                             {1, 100}, {1, 128}, {1, 254}, {1, 255}};

// A span drawn at once against the same pixels put one by one, on canvas rows 0 and 1.
void ExpectSpanMatchesPixels(const std::vector<uint32_t>& source,
                             const std::vector<uint32_t>& under, const BlendCase& blend) {
  Canvas& canvas = TheCanvas();
  canvas.clip = {0, 0, kCanvasWidth, kCanvasHeight};
  canvas.blendMode = blend.mode;
  canvas.blendParam = blend.param;
  const int count = static_cast<int>(source.size());
  for (int i = 0; i < count; ++i) canvas.pixels[i] = canvas.pixels[kCanvasWidth + i] = under[i];
  PutSpan(canvas.pixels, source.data(), count);
  for (int i = 0; i < count; ++i) PutPixel(i, 1, source[i]);
  for (int i = 0; i < count; ++i)
    if (canvas.pixels[i] != canvas.pixels[kCanvasWidth + i])
      FAIL() << "pixel " << i << " of " << count << ": " << std::hex << canvas.pixels[i]
             << " against " << canvas.pixels[kCanvasWidth + i] << ", source " << source[i]
             << " over " << under[i] << std::dec << ", blend " << blend.mode << " " << blend.param;
}

// Every source value of each channel over every target value, at every alpha: a channel's
// partner values run the other way so that a lane carrying into its neighbour shows.
TEST_P(BlendPathTest, SpanEqualsPixelsOnEveryChannelValue) {
  std::vector<uint32_t> source(256), under(256);
  for (uint32_t d = 0; d < 256; ++d) under[d] = (d << 16) | ((255 - d) << 8) | (d ^ 0xA5u);
  for (const BlendCase& blend : kBlends)
    for (uint32_t alpha = 0; alpha < 256; ++alpha) {
      for (uint32_t s = 0; s < 256; ++s) {
        for (uint32_t& p : source) p = (alpha << 24) | (s << 16) | ((255 - s) << 8) | (s ^ 0x5Au);
        ExpectSpanMatchesPixels(source, under, blend);
        if (HasFatalFailure()) return;
      }
    }
}

// Lengths that leave a tail after the blocks of four, and blocks wholly clear, wholly opaque or
// mixed, which take different ways through a span.
TEST_P(BlendPathTest, SpanEqualsPixelsWhateverItsLengthAndBlocks) {
  const uint32_t alphas[] = {0x00, 0xFF, 0x00, 0x00, 0xFF, 0xFF, 0xFF, 0xFF, 0x00, 0x00, 0x00,
                             0x00, 0x80, 0xFF, 0xFF, 0xFF, 0x01, 0x00, 0x00, 0x00, 0xFE, 0x40};
  constexpr int kMost = sizeof alphas / sizeof alphas[0];
  for (const BlendCase& blend : kBlends)
    for (int count = 0; count <= kMost; ++count) {
      std::vector<uint32_t> source(static_cast<size_t>(count)), under(static_cast<size_t>(count));
      for (int i = 0; i < count; ++i) {
        source[i] = (alphas[i] << 24) | (0x123456u * static_cast<uint32_t>(i + 1) & 0xFFFFFFu);
        under[i] = 0xFEDCBAu - 0x010203u * static_cast<uint32_t>(i);
      }
      ExpectSpanMatchesPixels(source, under, blend);
      if (HasFatalFailure()) return;
    }
}

// A filled rectangle under each blend against its pixels put one by one, over varied pixels and
// at widths that leave a tail after the blocks of eight.
TEST_P(BlendPathTest, FilledRectangleEqualsPixels) {
  Canvas& canvas = TheCanvas();
  for (const BlendCase& blend : kBlends)
    for (int width : {1, 7, 8, 13, 640}) {
      canvas.clip = {0, 0, kCanvasWidth, kCanvasHeight};
      canvas.blendMode = blend.mode;
      canvas.blendParam = blend.param;
      for (int x = 0; x < kCanvasWidth; ++x)
        for (int y = 0; y < 4; ++y)
          canvas.pixels[y * kCanvasWidth + x] = 0x9A5C3Eu * static_cast<uint32_t>(x + 1) & 0xFFFFFFu;
      FillRectPixels(0, 0, width, 2, 0x3C7FD1u);
      for (int y = 2; y < 4; ++y)
        for (int x = 0; x < width; ++x) PutPixel(x, y, 0xFF3C7FD1u);
      for (int y = 0; y < 2; ++y)
        for (int x = 0; x < kCanvasWidth; ++x)
          ASSERT_EQ(canvas.pixels[y * kCanvasWidth + x], canvas.pixels[(y + 2) * kCanvasWidth + x])
              << "(" << x << ", " << y << ") width " << width << ", blend " << blend.mode << " "
              << blend.param;
    }
}

}  // namespace
