// The mixer: volume, sums and clipping, other rates and channel counts.
#include <algorithm>
#include <cmath>
#include <vector>

#include "sound_fixture.h"

namespace {

TEST_F(SoundTest, VolumeFollowsTheDecibelRule) {
  const int sound = LoadSine(44100, 1.0);
  StartSound(sound, 3, 1);
  Mix(4410);  // past the encoder's start
  const double full = Amplitude(Mix(4410));
  EXPECT_NEAR(full / 32768.0, 1.0, 0.01);
  SetSoundVolume(160, sound);
  // Volume 160 gives (160 / 255)^2.5, about 0.312 of full scale, and the tolerance is 1% of that
  // value, not of full scale.
  EXPECT_NEAR(Amplitude(Mix(4410)) / 32768.0, std::pow(160 / 255.0, 2.5), 0.01 * std::pow(160 / 255.0, 2.5));
  SetSoundVolume(1000, sound);  // clamps to 255
  EXPECT_NEAR(Amplitude(Mix(4410)), full, 0.01 * full);
  SetSoundVolume(0, sound);
  // Mix fills its buffer with ones first, so zeros here prove that the mixer wrote the silence.
  for (int16_t s : Mix(4410)) ASSERT_EQ(s, 0);
  EXPECT_EQ(IsSoundPlaying(sound), 1) << "a silent sound still plays";
}

TEST_F(SoundTest, MixerSumsAndClips) {
  const int a = LoadSine(44100, 1.0), b = LoadSine(44100, 1.0);
  StartSound(a, 3, 1);
  StartSound(b, 3, 1);
  // Both loops start with no mixing between them, so they run in phase and their peaks add to
  // nearly twice the 16-bit range; a sum that wrapped would miss the exact limits checked below.
  const std::vector<int16_t> out = Mix(4410);
  int16_t low = 0, high = 0;
  for (int16_t s : out) {
    low = std::min(low, s);
    high = std::max(high, s);
  }
  EXPECT_EQ(high, 32767);
  EXPECT_EQ(low, -32768);
  StopSound(a);
  StopSound(b);
  for (int16_t s : Mix(256)) ASSERT_EQ(s, 0);
}

TEST_F(SoundTest, MonoAtAnotherRateBecomesStereoAt44100) {
  const int sound = LoadSine(22050, 0.5, 22050, 1);  // one second
  StartSound(sound, 1, 1);
  // At 999 ms the clock is at frame 44055.9 of 44100, and at 1000 ms exactly at the end.
  AdvanceHeadlessClock(999);
  EXPECT_EQ(IsSoundPlaying(sound), 1);
  AdvanceHeadlessClock(1);
  EXPECT_EQ(IsSoundPlaying(sound), 0);
  StartSound(sound, 1, 1);
  const std::vector<int16_t> out = Mix(4410);
  for (size_t i = 0; i < out.size(); i += 2) ASSERT_EQ(out[i], out[i + 1]);
  // The first block, with the encoder's start, served only to compare left with right; the level
  // is taken from the next.
  EXPECT_NEAR(Amplitude(Mix(4410)) / 32768.0, 0.5, 0.01);
}

}  // namespace
