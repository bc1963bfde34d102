// A long sound played once held as a window around where it plays.
#include <algorithm>

#include "sound_fixture.h"

namespace {

// A long sound played once is held as a window around where it plays, not whole; started from
// its start again, it is decoded again to the same samples.
TEST_F(SoundTest, ALongSoundPlayedOnceIsHeldAsAWindowAndDecodedAgain) {
  constexpr int64_t kFrames = 30 * 44100;
  constexpr int kStep = 22050;
  const int sound = LoadSine(kFrames, 0.5);
  ASSERT_GE(sound, 0);
  const auto decodedThrough = [&](int64_t frame) {
    return WaitUntil([&] { return SoundHoldingOf(sound).decoded >= frame; });
  };
  DeviceHost device;
  SelectHost(&device);
  StartSound(sound, 1, 1);
  int64_t mostHeld = 0;
  for (int64_t at = 0; at < kFrames; at += kStep) {
    ASSERT_TRUE(decodedThrough(at + kStep)) << "at frame " << at;
    EXPECT_NEAR(Amplitude(Mix(kStep)), 0.5 * 32768, 0.02 * 32768) << "at frame " << at;
    mostHeld = std::max(mostHeld, SoundHoldingOf(sound).held);
  }
  EXPECT_LT(mostHeld, kFrames / 2);
  EXPECT_EQ(IsSoundPlaying(sound), 0);

  const struct {
    const char* name;
    int mode;
  } again[] = {{"once", 1}, {"looping", 3}};
  for (const auto& c : again) {
    StartSound(sound, c.mode, 1);
    ASSERT_TRUE(decodedThrough(2 * kStep)) << c.name;
    EXPECT_NEAR(Amplitude(Mix(kStep)), 0.5 * 32768, 0.02 * 32768) << c.name;
    StopSound(sound);
  }
  UseHeadlessHost();
}

}  // namespace
