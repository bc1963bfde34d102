#include <filesystem>
#include <cmath>
#include <string>
#include <vector>

#include "kit_fixture.h"
#include "os/log.h"
#include "platform/host.h"
#include "platform/kit_internal.h"
#include "process_probe.h"

namespace {

class SoundTest : public KitTest {
 protected:
  // A sound of `frames` frames of a 441 Hz sine, loaded; the test fails when it does not load.
  int LoadSine(int64_t frames, double amplitude = 0.5, int rate = 44100, int channels = 2) {
    const std::string path = SinePath(serial++);
    WriteSineOgg(path, frames, 441.0, amplitude, rate, channels);
    const int sound = LoadSound(path.c_str(), 3, -1);
    EXPECT_GE(sound, 0);
    return sound;
  }
  std::vector<int16_t> Mix(int frames) {
    std::vector<int16_t> out(static_cast<size_t>(frames) * 2, 1);
    MixSound(out.data(), frames);
    return out;
  }
  std::string SinePath(int n) const { return dir / ("sine" + std::to_string(n) + ".ogg"); }
  int serial = 0;
};

// The amplitude of a sine from its RMS over whole periods.
double Amplitude(const std::vector<int16_t>& samples) {
  double sum = 0;
  for (int16_t s : samples) sum += static_cast<double>(s) * s;
  return std::sqrt(2 * sum / samples.size());
}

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

TEST_F(SoundTest, VolumeFollowsTheDecibelRule) {
  const int sound = LoadSine(44100, 1.0);
  StartSound(sound, 3, 1);
  Mix(4410);  // past the encoder's start
  const double full = Amplitude(Mix(4410));
  EXPECT_NEAR(full / 32768.0, 1.0, 0.01);
  SetSoundVolume(160, sound);
  EXPECT_NEAR(Amplitude(Mix(4410)) / 32768.0, std::pow(160 / 255.0, 2.5), 0.01 * std::pow(160 / 255.0, 2.5));
  SetSoundVolume(1000, sound);  // clamps to 255
  EXPECT_NEAR(Amplitude(Mix(4410)), full, 0.01 * full);
  SetSoundVolume(0, sound);
  for (int16_t s : Mix(4410)) ASSERT_EQ(s, 0);
  EXPECT_EQ(IsSoundPlaying(sound), 1) << "a silent sound still plays";
}

TEST_F(SoundTest, MixerSumsAndClips) {
  const int a = LoadSine(44100, 1.0), b = LoadSine(44100, 1.0);
  StartSound(a, 3, 1);
  StartSound(b, 3, 1);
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
  AdvanceHeadlessClock(999);
  EXPECT_EQ(IsSoundPlaying(sound), 1);
  AdvanceHeadlessClock(1);
  EXPECT_EQ(IsSoundPlaying(sound), 0);
  StartSound(sound, 1, 1);
  const std::vector<int16_t> out = Mix(4410);
  for (size_t i = 0; i < out.size(); i += 2) ASSERT_EQ(out[i], out[i + 1]);
  EXPECT_NEAR(Amplitude(Mix(4410)) / 32768.0, 0.5, 0.01);
}

TEST_F(SoundTest, BrokenFilesGiveNoSound) {
  const std::string good = dir / "good.ogg";
  WriteSineOgg(good, 44100, 441.0, 0.5);
  const std::vector<uint8_t> bytes = ReadBytes(good);
  std::vector<uint8_t> corrupt = bytes;
  for (size_t i = bytes.size() / 3; i < bytes.size(); i += 7) corrupt[i] ^= 0x5A;
  const struct {
    const char* name;
    std::vector<uint8_t> bytes;
  } cases[] = {
      {"empty", {}},
      {"garbage", std::vector<uint8_t>(5000, 0x4F)},
      {"headers cut", std::vector<uint8_t>(bytes.begin(), bytes.begin() + 200)},
      {"a PNG", std::vector<uint8_t>{0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A}},
  };
  for (const auto& c : cases) {
    const std::string path = dir / "broken.ogg";
    WriteBytes(path, c.bytes);
    EXPECT_EQ(LoadSound(path.c_str(), 3, -1), -1) << c.name;
  }
  EXPECT_EQ(LoadSound((dir / "missing.ogg").c_str(), 3, -1), -1);
  EXPECT_EQ(LoadSound(nullptr, 3, -1), -1);
  EXPECT_EQ(LoadSound(good.c_str(), 11, -1), -1) << "at most 10 play buffers";
  EXPECT_EQ(LiveSoundCount(), 0);
  // Damaged audio data either decodes to something or is refused; it never crashes.
  const std::string damaged = dir / "damaged.ogg";
  WriteBytes(damaged, corrupt);
  const int sound = LoadSound(damaged.c_str(), 3, -1);
  EXPECT_EQ(LiveSoundCount(), sound >= 0 ? 1 : 0);
  const std::string cut = dir / "cut.ogg";
  WriteBytes(cut, std::vector<uint8_t>(bytes.begin(), bytes.begin() + bytes.size() / 2));
  const int half = LoadSound(cut.c_str(), 3, -1);
  if (half >= 0) {
    StartSound(half, 1, 1);
    AdvanceHeadlessClock(1000);
    EXPECT_EQ(IsSoundPlaying(half), 0) << "a cut file is shorter";
  }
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

// A host whose audio device pulls the mixer: positions advance only as samples are mixed.
class DeviceHost final : public Host {
 public:
  int Init(const HostSettings&) override { return 0; }
  void End() override {}
  void Present(const uint32_t*) override {}
  int PumpMessages() override { return 0; }
  int NowMilliseconds() override { return 1000; }
  void Sleep(int) override {}
  bool IsKeyDown(int) override { return false; }
  bool HasAudioDevice() override { return true; }
};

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

// A long sound is decoded in the background: it has its whole length at once, and once the
// decoder is done it mixes to the same samples as a sound decoded whole at load.
TEST_F(SoundTest, LongSoundsDecodeInTheBackgroundToTheSameSamples) {
  const int64_t frames = 3 * 44100 + 123;
  const int sound = LoadSine(frames, 0.5);
  ASSERT_GE(sound, 0);
  StartSound(sound, 1, 1);
  AdvanceHeadlessClock(3002);
  EXPECT_EQ(IsSoundPlaying(sound), 1) << "the length is known before the decoding ends";
  AdvanceHeadlessClock(1);
  EXPECT_EQ(IsSoundPlaying(sound), 0);
  ASSERT_TRUE(WaitUntil([&] { return SoundDecoded(sound); }));
  EXPECT_FALSE(FileIsOpen(SinePath(0))) << "the decoder lets go of the file when it is done";

  DeviceHost device;
  SelectHost(&device);
  StartSound(sound, 1, 1);
  const std::vector<int16_t> head = Mix(44100);
  const std::vector<int16_t> tail = Mix(static_cast<int>(frames) - 44100 - 1);
  EXPECT_EQ(IsSoundPlaying(sound), 1);
  Mix(1);
  EXPECT_EQ(IsSoundPlaying(sound), 0);
  EXPECT_NEAR(Amplitude(head), 0.5 * 32768, 0.02 * 32768);
  EXPECT_NEAR(Amplitude(std::vector<int16_t>(tail.begin(), tail.begin() + 88200)), 0.5 * 32768,
              0.02 * 32768);
  UseHeadlessHost();
}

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

// Releasing sounds whose decoder is still running stops it before their samples go.
TEST_F(SoundTest, ReleasingALongSoundWhileItDecodesIsSafe) {
  const int first = LoadSine(10 * 44100), second = LoadSine(10 * 44100);
  ASSERT_GE(first, 0);
  ASSERT_GE(second, 0);
  EXPECT_EQ(ReleaseSound(first), 0);
  EXPECT_EQ(IsSoundPlaying(first), -1);
  EXPECT_EQ(LiveSoundCount(), 1);
  ReleaseAllSounds();
  EXPECT_EQ(LiveSoundCount(), 0);
  EXPECT_FALSE(FileIsOpen(SinePath(0)));
  EXPECT_FALSE(FileIsOpen(SinePath(1)));
}

// A sound opened ahead of its load loads as it would have: the same answer, the same report of
// a failure (made by the load, not by the hint), the same samples.
TEST_F(SoundTest, APreparedSoundLoadsAsItWouldHave) {
  WriteSineOgg(dir / "long.ogg", 5 * 44100, 441.0, 0.5);
  WriteSineOgg(dir / "short.ogg", 4410, 441.0, 0.25);
  WriteBytes(dir / "garbage.ogg", std::vector<uint8_t>(5000, 0x4F));
  const char* const names[] = {"long.ogg", "short.ogg", "garbage.ogg", "missing.ogg"};
  DeviceHost device;
  SelectHost(&device);
  for (const char* name : names) {
    const std::string path = dir / name;
    struct Load {
      int sound;
      std::string told;
      std::vector<int16_t> samples;
    } loads[2];
    for (bool prepared : {false, true}) {
      ForgetReportedProblems();
      testing::internal::CaptureStderr();
      if (prepared) {
        PrepareSound(path.c_str());
        // The load is to take what the preparer made, not open the file itself.
        EXPECT_TRUE(WaitUntil([&] { return SoundPrepared(path.c_str()); })) << name;
      }
      EXPECT_EQ(testing::internal::GetCapturedStderr(), "") << name << ": the hint reports nothing";
      testing::internal::CaptureStderr();
      Load& load = loads[prepared];
      load.sound = LoadSound(path.c_str(), 3, -1);
      load.told = testing::internal::GetCapturedStderr();
      if (load.sound >= 0) {
        StartSound(load.sound, 1, 1);
        load.samples = Mix(2048);  // within what a load decodes before it answers
        ReleaseSound(load.sound);
      }
    }
    EXPECT_FALSE(SoundPrepared(path.c_str())) << name << ": the load took it";
    EXPECT_EQ(loads[0].sound >= 0, loads[1].sound >= 0) << name;
    EXPECT_EQ(loads[0].told, loads[1].told) << name;
    EXPECT_EQ(loads[0].samples, loads[1].samples) << name;
    EXPECT_EQ(loads[1].sound >= 0, loads[1].told.empty()) << name << ": " << loads[1].told;
  }
  EXPECT_EQ(LiveSoundCount(), 0);
  UseHeadlessHost();
}

// Hints beyond what the preparer keeps, and hints never loaded, cost nothing lasting: every load
// still answers, and at the end no prepared file is left open.
TEST_F(SoundTest, HintsNotTakenAreDroppedWithTheirFiles) {
  constexpr int kSounds = 12;
  // Long sounds: a prepared one keeps its file open for the decoder of its rest.
  for (int i = 0; i < kSounds; ++i) WriteSineOgg(SinePath(i), 10 * 44100, 441.0, 0.5);
  for (int i = 0; i < kSounds; ++i) PrepareSound(SinePath(i).c_str());
  for (int i = 0; i < kSounds; i += 2) {
    const int sound = LoadSound(SinePath(i).c_str(), 3, -1);
    EXPECT_GE(sound, 0) << i;
    ReleaseSound(sound);
  }
  // Hints are taken up in turn: once the eighth one's file is open (it is never loaded), the
  // ones before it have been opened too.
  EXPECT_TRUE(WaitUntil([&] { return FileIsOpen(SinePath(7)); }));
  ReleaseAllSounds();
  for (int i = 0; i < kSounds; ++i) EXPECT_FALSE(FileIsOpen(SinePath(i))) << i;
}

}  // namespace
