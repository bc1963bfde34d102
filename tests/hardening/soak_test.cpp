// A shortened soak: two rounds of every song and level in one run; nothing the game holds grows
// from play to play.
#include <gtest/gtest.h>

#include "game_content.h"
#include "platform/headless_host.h"
#include "platform/kit.h"
#include "platform/kit_internal.h"
#include "process_probe.h"
#include "soak.h"
#include "test_support.h"

namespace {

TEST(Soak, TwentyPlaysInOneRunHoldMemoryAndHandlesFlat) {
  TempDir dir;
  WriteContentSet(dir.path().string());
  MakeDirs(dir / "data");
  const SoakRun run = RunSoak(dir.path().string(), 20);
  ASSERT_EQ(run.exitCode, 0);
  ASSERT_EQ(run.samples.size(), 20u);
  const SoakSample& first = run.samples.front();
  // Every cell of every picture stays loaded (title 2, panel 1, small digits 10, grades 10 for
  // the select and 10 for the result, level plates 2, notes 3, targets 3, digits 10 for the
  // best and 10 for the result, labels 3), and so do the five previews and the last music.
  EXPECT_EQ(first.liveImages, 64);
  EXPECT_EQ(first.liveSounds, 6);
  for (const SoakSample& s : run.samples) {
    EXPECT_EQ(s.liveImages, first.liveImages) << "after play " << s.play;
    EXPECT_EQ(s.liveSounds, first.liveSounds) << "after play " << s.play;
  }
  // The first round warms every cache; the second may not hold more than a little slack.
  const SoakSample& warm = run.samples[9];
  const SoakSample& last = run.samples.back();
  EXPECT_LE(last.heapBytes, warm.heapBytes + 64 * 1024)
      << "heap after play 10: " << warm.heapBytes << ", after play 20: " << last.heapBytes;
}

// The play loads its music and releases the last one every time: the sound table takes the
// released slot again instead of growing, and a released handle stays invalid.
TEST(Soak, SoundsLoadedAndReleasedOverAndOverTakeNoMoreRoom) {
  TempDir dir;
  const std::string path = dir / "short.ogg";
  WriteSineOgg(path, 4410, 440, 0.3);
  UseHeadlessHost();
  ASSERT_EQ(InitPlatform(), 0);
  const int kept = LoadSound(path.c_str(), 3, -1);
  std::vector<int> released;
  size_t warm = 0;
  for (int load = 0; load < 2000; ++load) {
    const int sound = LoadSound(path.c_str(), 3, -1);
    ASSERT_GE(sound, 0);
    for (int old : released) ASSERT_NE(sound, old) << "load " << load;
    ASSERT_EQ(ReleaseSound(sound), 0);
    EXPECT_EQ(IsSoundPlaying(sound), -1) << "load " << load;
    if (load < 8) released.push_back(sound);
    if (load == 1000) {
      WaitForReleasedSamples();
      warm = HeapBytesInUse();  // the loading path's caches are full by then
    }
  }
  WaitForReleasedSamples();
  EXPECT_LE(HeapBytesInUse(), warm + 1024) << "after 1000 loads: " << warm;
  EXPECT_EQ(IsSoundPlaying(kept), 0) << "the sound kept all along is still valid";
  EXPECT_EQ(LiveSoundCount(), 1);
  EndPlatform();
}

}  // namespace
