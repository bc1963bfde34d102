// Sounds opened ahead of their load.
#include <string>
#include <vector>

#include "os/log.h"
#include "process_probe.h"
#include "sound_fixture.h"

namespace {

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
