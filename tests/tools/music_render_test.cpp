// Songs rendered: mastered to one loudness, loops that flow into their start, and Vorbis files
// the same byte for byte.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "music.h"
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

namespace {

double Rms(const std::vector<float>& samples, size_t from, size_t to) {
  double sum = 0;
  for (size_t i = from; i < to; ++i) sum += double(samples[i]) * samples[i];
  return std::sqrt(sum / static_cast<double>(to - from));
}

// A preview cut from a song: the span asked for, silent at both ends and full between the fades,
// at the loudness of the game's own previews whatever the song's; spans outside the song and
// songs at another rate are refused.
TEST(Preview, CutsTheSpanWithFadesAtThePreviewsLoudness) {
  TempDir dir;
  WriteSineOgg(dir / "song.ogg", 44100 * 4, 440, 0.05, 44100, 2);
  std::string report, error;
  ASSERT_TRUE(music::CutPreview(dir / "song.ogg", dir / "clip.ogg", 1.0, 2.5, &report, &error)) << error;
  music::Stereo clip;
  ASSERT_TRUE(music::ReadOgg(dir / "clip.ogg", &clip));
  ASSERT_NEAR(static_cast<double>(clip.left.size()), 2.5 * 44100, 2048);  // Vorbis pads its last block
  const size_t n = static_cast<size_t>(2.5 * 44100);
  EXPECT_LT(Rms(clip.left, 0, 40), 0.01);
  EXPECT_LT(Rms(clip.left, n - 200, n), 0.01);
  EXPECT_NEAR(music::RmsDb(clip), music::kTargetRmsDb, 0.5);
  EXPECT_NE(report.find(dir / "clip.ogg" + ": 2.50 s"), std::string::npos) << report;

  WriteSineOgg(dir / "48k.ogg", 48000 * 2, 440, 0.3, 48000, 2);
  const struct {
    std::string song;
    double from, length;
    std::string error;
  } refused[] = {
      {dir / "song.ogg", 3.0, 2.0, ": 4.000 s long; --from 3.000 --length 2.000 is not a span"},
      {dir / "song.ogg", 0.0, 0.05, "is not a span of 0.1 s or more"},
      {dir / "48k.ogg", 0.0, 1.0, ": is at 48000 Hz; the previews are at 44100 Hz"},
      {dir / "clip.ogg.missing", 0.0, 1.0, ": not an Ogg Vorbis file"},
  };
  for (const auto& c : refused) {
    EXPECT_FALSE(music::CutPreview(c.song, dir / "out.ogg", c.from, c.length, &report, &error)) << c.error;
    EXPECT_NE(error.find(c.error), std::string::npos) << error;
  }
}

}  // namespace
