// Songs rendered: mastered to one loudness, loops that flow into their start, and Vorbis files
// the same byte for byte.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "music_fixture.h"
#include "ogg_file.h"
#include "render.h"
#include "test_support.h"

namespace {

using music::Song;
using music::Stereo;

TEST(Render, SongsAreMasteredToTheCommonLoudness) {
  Song song = MustParse(kSmallScore);
  Stereo sound = music::RenderSong(song);
  // Three bars at 120 BPM and three seconds of ring-out.
  EXPECT_EQ(sound.left.size(), static_cast<size_t>(3 * 2 * 44100 + 3 * 44100));
  float peak = 0;
  for (size_t i = 0; i < sound.left.size(); ++i)
    peak = std::max({peak, std::fabs(sound.left[i]), std::fabs(sound.right[i])});
  EXPECT_LE(peak, music::kPeakCeiling);
  EXPECT_NEAR(music::RmsDb(sound), music::kTargetRmsDb, 0.3);
  EXPECT_EQ(sound.left.back(), 0.0f);  // faded out to silence
  EXPECT_NE(sound.left, sound.right);  // panned, not mono
}

TEST(Render, LoopsFlowFromTheirEndIntoTheirStart) {
  Song song = MustParse(kSmallScore);
  const int a = 0;
  Stereo once = music::RenderLoop(song, {a});
  ASSERT_EQ(once.left.size(), static_cast<size_t>(2 * 2 * 44100));  // exactly two bars
  // The same loop played twice in one file: its middle is the loop's end running into its start
  // for real. The single loop must match it on both sides of that seam.
  Stereo twice = music::RenderLoop(song, {a, a});
  const size_t n = once.left.size();
  ASSERT_EQ(twice.left.size(), 2 * n);
  float worst = 0, level = 0;
  for (size_t i = 0; i < n; ++i) {
    worst = std::max(worst, std::fabs(once.left[i] - twice.left[n + i]));
    worst = std::max(worst, std::fabs(once.right[i] - twice.right[i]));
    level = std::max(level, std::fabs(once.left[i]));
  }
  EXPECT_GT(level, 0.3f);
  EXPECT_LT(worst, 0.02f * level);
  // And the step across the seam is no bigger than the music's own steps.
  float biggestStep = 0;
  for (size_t i = 1; i < n; ++i) biggestStep = std::max(biggestStep, std::fabs(once.left[i] - once.left[i - 1]));
  EXPECT_LE(std::fabs(once.left[0] - once.left[n - 1]), biggestStep);
}

TEST(Render, SameScoreGivesTheSameFileByteForByte) {
  TempDir dir;
  Song song = MustParse(kSmallScore);
  std::string error;
  ASSERT_TRUE(music::WriteOgg(dir / "a.ogg", music::RenderLoop(song, song.preview), &error)) << error;
  ASSERT_TRUE(music::WriteOgg(dir / "b.ogg", music::RenderLoop(MustParse(kSmallScore), song.preview), &error));
  EXPECT_EQ(ReadBytes(dir / "a.ogg"), ReadBytes(dir / "b.ogg"));
  // The decoder gives back exactly the samples that were encoded, so the loop keeps its length.
  Stereo back;
  ASSERT_TRUE(music::ReadOgg(dir / "a.ogg", &back));
  EXPECT_EQ(back.left.size(), static_cast<size_t>(2 * 2 * 44100));
  EXPECT_FALSE(music::ReadOgg(dir / "missing.ogg", &back));
  EXPECT_FALSE(music::WriteOgg(dir / "no/such/dir/x.ogg", back, &error));
}

}  // namespace
