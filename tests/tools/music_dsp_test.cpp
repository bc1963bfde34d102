// The synthesizer's parts: the limiter and the oscillators.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "dsp.h"

namespace {

TEST(Dsp, LimiterKeepsEveryPeakUnderTheCeilingWithoutJumps) {
  std::vector<float> left(20000), right(20000);
  for (size_t i = 0; i < left.size(); ++i) {
    left[i] = 0.5f * std::sin(i * 0.05f);
    right[i] = 0.5f * std::sin(i * 0.07f);
  }
  left[10000] = 3.0f;  // one wild spike
  right[15000] = -2.0f;
  std::vector<float> before = left;
  music::Limit(0.8f, &left, &right);
  // The gain is seen where the signal is not near zero; its change per sample stays small.
  float peak = 0, maxGainStep = 0, previousGain = 1;
  size_t previous = 0;
  for (size_t i = 0; i < left.size(); ++i) {
    peak = std::max({peak, std::fabs(left[i]), std::fabs(right[i])});
    if (std::fabs(before[i]) > 0.05f && i != 10000) {
      float gain = left[i] / before[i];
      if (i > 0) maxGainStep = std::max(maxGainStep, std::fabs(gain - previousGain) / (i - previous));
      previousGain = gain;
      previous = i;
    }
  }
  EXPECT_LE(peak, 0.8f);
  EXPECT_NEAR(left[5000], before[5000], 1e-6);  // far from the spikes nothing changes
  EXPECT_LT(maxGainStep, 0.02f);                // the gain ramps; it never snaps
}

TEST(Dsp, OscillatorsStayInRangeAndCentred) {
  for (music::Wave wave : {music::Wave::Sine, music::Wave::Saw, music::Wave::Square, music::Wave::Triangle}) {
    music::Oscillator osc;
    double sum = 0;
    float peak = 0;
    const int n = music::kSampleRate;
    for (int i = 0; i < n; ++i) {
      float s = osc.Next(wave, 3520.0f);
      sum += s;
      peak = std::max(peak, std::fabs(s));
    }
    EXPECT_LT(peak, 1.3f) << static_cast<int>(wave);
    EXPECT_GT(peak, 0.5f) << static_cast<int>(wave);
    EXPECT_LT(std::fabs(sum / n), 0.05) << static_cast<int>(wave);
  }
}

}  // namespace
