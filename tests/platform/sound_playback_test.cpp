// Sound playback by the clock and by the device: once, looping, resumed; handles.
#include <string>
#include <vector>

#include "sound_fixture.h"

namespace {

TEST_F(SoundTest, OnceEndsWhenTheClockPassesItsLength) {
  // (now - t0) x 44100 / 1000 < N while playing.
  const struct {
    int64_t frames;
    int lastPlayingMs;
  } cases[] = {{44100, 999}, {44101, 1000}, {66150, 1499}, {1, 0}};
  for (const auto& c : cases) {
    const int sound = LoadSine(c.frames);
    ASSERT_EQ(IsSoundPlaying(sound), 0);
    ASSERT_EQ(StartSound(sound, 1, 1), 0);
    AdvanceHeadlessClock(c.lastPlayingMs);
    EXPECT_EQ(IsSoundPlaying(sound), 1) << c.frames;
    AdvanceHeadlessClock(1);
    EXPECT_EQ(IsSoundPlaying(sound), 0) << c.frames;
  }
}

TEST_F(SoundTest, LoopPlaysOnAndOtherModesPlayOnce) {
  const int sound = LoadSine(4410);  // 100 ms
  StartSound(sound, 3, 1);
  AdvanceHeadlessClock(60000);
  EXPECT_EQ(IsSoundPlaying(sound), 1);
  EXPECT_EQ(StopSound(sound), 0);
  EXPECT_EQ(IsSoundPlaying(sound), 0);
  StartSound(sound, 2, 1);
  AdvanceHeadlessClock(100);
  EXPECT_EQ(IsSoundPlaying(sound), 0);
}

TEST_F(SoundTest, StartWithoutFromStartResumesWhereItStopped) {
  const int sound = LoadSine(44100);
  StartSound(sound, 1, 1);
  AdvanceHeadlessClock(600);
  StopSound(sound);
  AdvanceHeadlessClock(5000);
  StartSound(sound, 1, 0);
  AdvanceHeadlessClock(399);
  EXPECT_EQ(IsSoundPlaying(sound), 1);
  AdvanceHeadlessClock(1);
  EXPECT_EQ(IsSoundPlaying(sound), 0);
  StartSound(sound, 1, 0);  // a finished sound starts over
  AdvanceHeadlessClock(999);
  EXPECT_EQ(IsSoundPlaying(sound), 1);
}

TEST_F(SoundTest, InvalidAndReleasedHandlesDoNothing) {
  const int released = LoadSine(4410);
  StartSound(released, 3, 1);
  EXPECT_EQ(LiveSoundCount(), 1);
  EXPECT_EQ(ReleaseSound(released), 0);
  EXPECT_EQ(LiveSoundCount(), 0);
  for (int handle : {-1, released, 999, -7}) {
    EXPECT_EQ(StartSound(handle, 1, 1), -1);
    EXPECT_EQ(StopSound(handle), -1);
    EXPECT_EQ(IsSoundPlaying(handle), -1);
    EXPECT_EQ(SetSoundVolume(100, handle), -1);
    EXPECT_EQ(ReleaseSound(handle), -1);
    EXPECT_EQ(SoundLogName(handle), "-1");
  }
  for (int16_t s : Mix(256)) ASSERT_EQ(s, 0) << "a released sound is not mixed";
  const int kept = LoadSine(4410);
  EndPlatform();
  EXPECT_EQ(LiveSoundCount(), 0);
  ASSERT_EQ(InitPlatform(), 0);
  EXPECT_EQ(IsSoundPlaying(kept), -1);
}

TEST_F(SoundTest, WithADeviceTheMixerEndsTheSound) {
  const int sound = LoadSine(1000);
  const int loop = LoadSine(1000);
  DeviceHost device;
  SelectHost(&device);
  StartSound(sound, 1, 1);
  StartSound(loop, 3, 1);
  Mix(999);
  EXPECT_EQ(IsSoundPlaying(sound), 1);
  Mix(1);
  EXPECT_EQ(IsSoundPlaying(sound), 0);
  Mix(5500);
  EXPECT_EQ(IsSoundPlaying(loop), 1);
  SetSoundVolume(0, loop);
  StopSound(loop);
  StartSound(loop, 1, 0);  // on from frame 500, once
  Mix(499);  // muted, yet it moves on and ends
  EXPECT_EQ(IsSoundPlaying(loop), 1);
  Mix(1);
  EXPECT_EQ(IsSoundPlaying(loop), 0);
  UseHeadlessHost();
}

// A device that goes away leaves a sound on the clock from where the mixer had it; a device
// that comes back takes it from where the clock has it, so that it ends when it would have.
TEST_F(SoundTest, ASoundGoesOnByTheClockWhileTheDeviceIsGone) {
  const int sound = LoadSine(44100);
  DeviceHost device;
  SelectHost(&device);
  StartSound(sound, 1, 1);
  Mix(10000);
  SelectHost(nullptr);  // gone: the headless host's clock
  SoundsFollowTheClock(CurrentHost().NowMilliseconds());
  AdvanceHeadlessClock(500);
  EXPECT_EQ(IsSoundPlaying(sound), 1);
  SoundsFollowTheDevice(CurrentHost().NowMilliseconds());  // frame 10000 + 22050
  SelectHost(&device);
  Mix(44100 - 32050 - 1);
  EXPECT_EQ(IsSoundPlaying(sound), 1);
  Mix(1);
  EXPECT_EQ(IsSoundPlaying(sound), 0);
  UseHeadlessHost();
}

}  // namespace
