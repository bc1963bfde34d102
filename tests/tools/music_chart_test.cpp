// The charts made from the songs: rows on the notes, the committed charts up to date, every song
// playable and harder than the one before, and missing scores reported.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "chart_file.h"
#include "chart_gen.h"
#include "music.h"
#include "music_fixture.h"
#include "render.h"
#include "score.h"
#include "test_support.h"

namespace {

using music::Song;

// The chart goes out as text and is parsed back, so writer and parser are tested together. Section
// b plays neither kick nor lead, so all the rows come from the two bars of section a.
TEST(Charts, SmallSongRowsFallOnItsNotes) {
  Song song = MustParse(kSmallScore);
  chartfile::Chart chart;
  ASSERT_TRUE(chartfile::ParseChartText(music::MakeChartText(song, "test.score"), &chart));
  chartfile::LintChart(&chart);
  EXPECT_TRUE(chart.findings.empty());
  // Kicks at steps 0, 4, 8, 12, 14 of each bar (7.5 frames a step), lead notes at steps 0, 6, 16
  // and 28: the first beat is left free and every other note is at least 15 frames from the
  // next, more than the gap of 10, so each becomes a row.
  std::set<int32_t> frames;
  // The set folds equal times together: steps 16 and 28 carry both a kick and a lead note, and
  // appear once each as 120 and 210.
  for (const chartfile::Row& row : chart.rows) frames.insert(row.time);
  EXPECT_EQ(frames, (std::set<int32_t>{30, 45, 60, 90, 105, 120, 150, 180, 210, 225}));
}

// Songs are numbered from 0. A new one also needs its place in the easiest-to-hardest list further
// down.
const int kSongs = 5;

// EXPECT is used because ASSERT cannot return from a function with a result; after a failed parse
// the caller still gets the song as the parser left it.
Song ContentSong(int n) {
  Song song;
  std::string error;
  const std::string path = std::string(LUMAROC_CONTENT_SOURCE) + "/music/song_" + std::to_string(n) + ".score";
  EXPECT_TRUE(music::ParseScore(ReadText(path), &song, &error)) << path << ": " << error;
  return song;
}

TEST(Charts, CommittedChartsAreTheOnesTheScoresMake) {
  TempDir dir;
  const std::string folder = dir.text();
  std::string error;
  // The charts are made afresh in a temporary folder and compared as text, so the committed ones
  // are only read.
  ASSERT_TRUE(music::WriteCharts(std::string(LUMAROC_CONTENT_SOURCE) + "/music", folder, &error)) << error;
  for (int n = 0; n < kSongs; ++n) {
    const std::string name = "/chart_" + std::to_string(n) + ".chart";
    EXPECT_EQ(ReadText(folder + name), ReadText(std::string(LUMAROC_CONTENT_SOURCE) + "/charts" + name))
        << name << " is stale: lumaroc-content --charts content/charts refreshes it";
  }
  // Source and target are the same folder: chart_3.chart is read there and score_3.sco appears
  // beside it.
  ASSERT_TRUE(music::CompileCharts(folder, folder, &error)) << error;
  chartfile::Chart chart;
  chartfile::ParseChartText(ReadText(dir / "chart_3.chart"), &chart);
  EXPECT_EQ(ReadBytes(dir / "score_3.sco"), chartfile::ChartRecords(chart));
}

TEST(Charts, SongChartsArePlayableAndFollowTheMusic) {
  // Starting at zero, the first song needs only some rows; each later one must beat its
  // predecessor strictly.
  double previousDensity = 0;
  // From the easiest song to the hardest.
  for (int n : {3, 4, 0, 2, 1}) {
    Song song = ContentSong(n);
    chartfile::Chart chart;
    ASSERT_TRUE(chartfile::ParseChartText(music::MakeChartText(song, "x"), &chart));
    chartfile::LintChart(&chart);
    // The message is built only when the check fails, so findings[0] is not touched while the list
    // is empty.
    EXPECT_TRUE(chart.findings.empty()) << "song " << n << ": " << chart.findings[0].what;
    int64_t steps = 0;
    std::vector<music::Note> notes = music::Arrange(song, song.form, &steps);
    // These are the frames where each hand may have a row. An instrument listed in both layers
    // counts for both.
    std::set<int32_t> arrowFrames, keyFrames;
    for (const music::Note& note : notes) {
      auto in = [&](const std::vector<int>& layer) {
        return std::find(layer.begin(), layer.end(), note.instrument) != layer.end();
      };
      if (in(song.arrowLayer)) arrowFrames.insert(music::StepFrame(song, note.step));
      if (in(song.keyLayer)) keyFrames.insert(music::StepFrame(song, note.step));
    }
    int keyRows = 0;
    for (const chartfile::Row& row : chart.rows) {
      bool arrows = false, keys = false;
      for (int lane = 0; lane < 8; ++lane) {
        // Lanes 0 to 3 are the arrows and 4 to 7 the keys; only a lane holding 1 counts.
        arrows |= row.lanes[lane] == 1 && lane < 4;
        keys |= row.lanes[lane] == 1 && lane >= 4;
      }
      // Adds one per row, however many keys it holds.
      keyRows += keys;
      // A row without arrows passes at once; otherwise its time must equal a note's frame exactly.
      EXPECT_TRUE(!arrows || arrowFrames.count(row.time)) << "song " << n << " arrow row " << row.time;
      EXPECT_TRUE(!keys || keyFrames.count(row.time)) << "song " << n << " key row " << row.time;
      EXPECT_GE(row.time, music::StepFrame(song, song.stepsPerBeat));
    }
    // The division drops the remainder: 101 rows give 25, so at least 26 must have keys.
    EXPECT_GT(keyRows, static_cast<int>(chart.rows.size()) / 4) << "song " << n << " needs both hands";
    const double minutes = static_cast<double>(music::StepSample(song, steps)) / music::kSampleRate / 60.0;
    // The length covers the arranged steps alone, and the bounds come to 77 and 127 seconds.
    EXPECT_GE(minutes * 60, 80.0 - 3) << n;
    EXPECT_LE(minutes * 60, 130.0 - 3) << n;
    // Rows per minute, so a song does not count as harder merely for being longer.
    const double density = chart.rows.size() / minutes;
    EXPECT_GT(density, previousDensity) << "song " << n << " should be harder than the one before";
    previousDensity = density;
  }
}

TEST(Music, MissingScoresAreReported) {
  TempDir dir;
  const std::string folder = dir.text();
  std::string report, error;
  EXPECT_FALSE(music::RenderMusicContent(dir / "none", folder, &report, &error));
  EXPECT_EQ(error, dir / "none/title.score" + ": no such file");
  // At 44100 samples a second, 999 beats a minute gives about 2648.65 samples per beat, which is
  // not whole; 120 gives 22050.
  WriteBytes(dir / "song_0.score", "tempo 999\n");
  EXPECT_FALSE(music::WriteCharts(folder, folder, &error));
  EXPECT_EQ(error, dir / "song_0.score" + ": line 1: tempo must give whole samples per beat (e.g. 100 120 144 150 180)");
}

}  // namespace
