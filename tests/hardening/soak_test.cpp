// A shortened soak: two rounds of every song and level in one run; nothing the game holds grows
// from play to play.
#include <gtest/gtest.h>

#include "game_content.h"
#include "soak.h"
#include "test_support.h"

namespace {

TEST(Soak, TwentyPlaysInOneRunHoldMemoryAndHandlesFlat) {
  TempDir dir;
  WriteContentSet(dir / "load");
  MakeDirs(dir / "data");
  const SoakRun run = RunSoak(dir.path(), 20);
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

}  // namespace
