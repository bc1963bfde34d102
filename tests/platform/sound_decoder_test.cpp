// The decoders: broken files, long sounds decoded in the background, and their release.
#include <string>
#include <vector>

#include "process_probe.h"
#include "sound_fixture.h"

namespace {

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

}  // namespace
