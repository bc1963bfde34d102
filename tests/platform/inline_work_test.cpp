// The kit's background work inline: files named ahead are opened at once, the game's frames
// decode a long sound as it plays, and a released sound is freed there and then, all on the
// game's thread.
#include <algorithm>

#include "platform/background_work.h"
#include "process_probe.h"
#include "sound_fixture.h"

namespace {

class InlineWorkTest : public SoundTest {
 protected:
  void SetUp() override {
    SetBackgroundWorkInline(true);
    SoundTest::SetUp();
  }
  void TearDown() override {
    SoundTest::TearDown();
    SetBackgroundWorkInline(false);
  }
};

TEST_F(InlineWorkTest, PreparedFilesAreOpenedWhenNamed) {
  const int threads = ThreadCount();
  const std::string picture = dir / "picture.png", sound = SinePath(0);
  WriteSolidPng(picture, 24, 16, 0xFF336699);
  WriteSineOgg(sound, 44100, 441.0, 0.5);
  PrepareImage(picture.c_str());
  PrepareSound(sound.c_str());
  EXPECT_TRUE(ImagePrepared(picture.c_str()));
  EXPECT_TRUE(SoundPrepared(sound.c_str()));
  EXPECT_GE(LoadImageFile(picture.c_str(), 0), 0);
  EXPECT_GE(LoadSound(sound.c_str(), 3, -1), 0);
  EXPECT_EQ(ThreadCount(), threads);
}

// Played once and mixed a frame's worth at a time, a long sound sounds whole: each frame the
// game presents decodes ahead of playback, and the sound is held as a window around where it
// plays.
TEST_F(InlineWorkTest, FramesDecodeALongSoundAheadOfPlaybackAsAWindow) {
  const int threads = ThreadCount();
  constexpr int64_t kFrames = 30 * 44100;
  constexpr int kStep = 700;  // seven periods of the sine, some 1/63 s
  const int sound = LoadSine(kFrames, 0.5);
  ASSERT_GE(sound, 0);
  EXPECT_FALSE(SoundDecoded(sound));
  DeviceHost device;
  SelectHost(&device);
  StartSound(sound, 1, 1);
  double quietest = 32768;
  int64_t mostHeld = 0;
  for (int64_t at = 0; at + kStep <= kFrames; at += kStep) {
    PresentFrame();
    quietest = std::min(quietest, Amplitude(Mix(kStep)));
    mostHeld = std::max(mostHeld, SoundHoldingOf(sound).held);
  }
  UseHeadlessHost();
  EXPECT_NEAR(quietest, 0.5 * 32768, 0.02 * 32768);
  EXPECT_LT(mostHeld, kFrames / 2);
  EXPECT_TRUE(SoundDecoded(sound));
  EXPECT_EQ(ReleaseSound(sound), 0);
  EXPECT_EQ(ThreadCount(), threads);
}

}  // namespace
