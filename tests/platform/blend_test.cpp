// The canvas's division-free blending against the rounded division it stands for, on every input.
#include <gtest/gtest.h>

#include "platform/canvas.h"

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

}  // namespace
