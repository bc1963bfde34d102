// The synthesizer, the scores, the loops, the Vorbis files and the charts made from the songs.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "chart_file.h"
#include "chart_gen.h"
#include "dsp.h"
#include "music.h"
#include "ogg_file.h"
#include "render.h"
#include "score.h"
#include "test_support.h"

namespace {

using music::Song;
using music::Stereo;

Song MustParse(const std::string& text) {
  Song song;
  std::string error;
  EXPECT_TRUE(music::ParseScore(text, &song, &error)) << error;
  return song;
}

// A small song with everything that rings on: a long pad, plucks, FM bells, noise drums, delay
// and reverb, so a loop's seam has tails to carry over.
const char* const kSmallScore = R"(
title Test # a comment
tempo 120
meter 4 4
reverb 0.9 0.2
echo 0.75 0.5
inst kick kick gain=0.9
inst hat hat gain=0.2 decay=0.2 verb=0.5
inst pad pad gain=0.3 attack=0.2 release=1.5 verb=0.8 echo=0.5
inst bell fm ratio=3.5 index=2 decay=2 gain=0.3 verb=0.6 echo=0.6
inst str pluck gain=0.3 decay=1.5 echo=0.5
inst lead synth wave=square gain=0.2 cutoff=2000 sweep=2 drive=3 echo=0.4
pat k kick X . . . x . . . X . . . x . x .
pat h hat . . x . . . x . . . x . . . x .
pat p pad A3+C#4+E4 - - - - - - - - - - - - - - - | D4+F#4+A4 - - - - - - - - - - - - - - -
pat b bell . . . . . . . . . . . . . . E6 - | . . . . . . . . . . . . . . A5 -
pat s str A3 . E4 . A4 . E4 . A3 . E4 . A4 . C#5 .
pat m lead E5 - - - . . F#5 . . . . . . . . .
+          G#5! - - - - - - - - - - - A5 - - -
section a 2 : k h p b s m
section b 1 : p@-2 s
form a b
preview a
chart arrows kick
chart keys lead
chart gap 10
)";

TEST(Score, ReadsTempoPatternsAndSections) {
  Song song = MustParse(kSmallScore);
  EXPECT_EQ(song.title, "Test");
  EXPECT_EQ(song.bpm, 120);
  ASSERT_EQ(song.instruments.size(), 6u);
  EXPECT_EQ(song.patterns.at("m").steps, 32);  // the '+' line continues the pattern
  int64_t steps = 0;
  std::vector<music::Note> notes = music::Arrange(song, song.form, &steps);
  EXPECT_EQ(steps, 3 * 16);
  // The hold marks lengthen notes; the accent sets full velocity; chords give one note per pitch.
  auto find = [&](int instrument, int64_t step, int midi) {
    for (const music::Note& n : notes)
      if (n.instrument == instrument && n.step == step && n.midi == midi) return n;
    ADD_FAILURE() << "no note " << instrument << " " << step << " " << midi;
    return music::Note();
  };
  EXPECT_EQ(find(5, 0, 76).length, 4);
  EXPECT_EQ(find(5, 16, 80).length, 12);
  EXPECT_FLOAT_EQ(find(5, 16, 80).velocity, 1.0f);
  EXPECT_FLOAT_EQ(find(5, 6, 78).velocity, 0.8f);
  EXPECT_EQ(find(2, 0, 57).length, 16);
  EXPECT_EQ(find(2, 0, 64).length, 16);
  // Section b transposes the pad down two semitones, and patterns repeat to fill a section.
  EXPECT_EQ(find(2, 32, 55).length, 16);
  EXPECT_EQ(find(4, 32 + 14, 73).length, 1);
  // The one-bar kick pattern repeats in the second bar of section a, and stops there.
  int kicks = 0;
  for (const music::Note& n : notes) kicks += n.instrument == 0;
  EXPECT_EQ(kicks, 2 * 5);
}

TEST(Score, ErrorsNameTheLine) {
  struct Case {
    const char* text;
    const char* error;
  };
  const Case cases[] = {
      {"tempo 130\n", "line 1: tempo must give whole samples per beat"},
      {"inst a kick\ninst a snare\n", "line 2: instrument 'a' defined twice"},
      {"inst a horn\n", "line 1: unknown instrument kind 'horn'"},
      {"inst a synth gain=9\n", "line 1: bad instrument setting 'gain=9'"},
      {"inst a synth\npat p a C4 H4\n", "line 2: 'H4' is not a step"},
      {"pat p nobody x\n", "line 1: unknown instrument 'nobody'"},
      {"inst a pluck\npat p a C4 x\n", "line 2: 'x' is a drum hit, but this instrument plays notes"},
      {"inst a snare\npat p a x C4\n", "line 2: 'C4' is a note, but this instrument is a drum"},
      {"+ x\n", "line 1: '+' continues a pattern, but none was started"},
      {"inst a kick\npat p a x\nsection s 2 : q\n", "line 3: unknown pattern or bad transposition 'q'"},
      {"form nowhere\n", "line 1: unknown section 'nowhere'"},
      {"chart gap 5\n", "line 1: chart gap is 6-600 frames"},
      {"inst a kick\npat p a x . .\nsection s 1 p\nform s\n", "pattern 'p' has 3 steps, not whole bars of 16"},
      {"inst a kick\n", "the score has no form"},
      {"jump\n", "line 1: unknown line 'jump'"},
  };
  for (const Case& c : cases) {
    Song song;
    std::string error;
    EXPECT_FALSE(music::ParseScore(c.text, &song, &error)) << c.text;
    EXPECT_EQ(error.rfind(c.error, 0), 0u) << c.text << " gave: " << error;
  }
}

TEST(Score, StepsLandOnWholeSamplesAndNearestFrames) {
  Song song;
  song.stepsPerBeat = 4;
  struct Case {
    int bpm;
    int64_t step, sample;
    int32_t frame;
  };
  const Case cases[] = {
      {150, 4, 17640, 24}, {180, 4, 14700, 20}, {144, 4, 18375, 25}, {144, 1, 4593, 6},  // 6.25 frames
      {144, 2, 9187, 13},  // 12.5 frames rounds up
      {100, 4, 26460, 36}, {120, 4, 22050, 30}, {120, 400, 2205000, 3000},
  };
  for (const Case& c : cases) {
    song.bpm = c.bpm;
    EXPECT_EQ(music::StepSample(song, c.step), c.sample) << c.bpm << " " << c.step;
    EXPECT_EQ(music::StepFrame(song, c.step), c.frame) << c.bpm << " " << c.step;
  }
}

TEST(Dsp, LimiterKeepsEveryPeakUnderTheCeilingWithoutJumps) {
  std::vector<float> left(20000), right(20000);
  for (size_t i = 0; i < left.size(); ++i) {
    left[i] = 0.5f * std::sin(i * 0.05f);
    right[i] = 0.5f * std::sin(i * 0.07f);
  }
  left[10000] = 3.0f;  // one wild spike
  right[15000] = -2.0f;
  std::vector<float> before = left;
  music::Limit(0.8f, &left, &right);
  // The gain is seen where the signal is not near zero; its change per sample stays small.
  float peak = 0, maxGainStep = 0, previousGain = 1;
  size_t previous = 0;
  for (size_t i = 0; i < left.size(); ++i) {
    peak = std::max({peak, std::fabs(left[i]), std::fabs(right[i])});
    if (std::fabs(before[i]) > 0.05f && i != 10000) {
      float gain = left[i] / before[i];
      if (i > 0) maxGainStep = std::max(maxGainStep, std::fabs(gain - previousGain) / (i - previous));
      previousGain = gain;
      previous = i;
    }
  }
  EXPECT_LE(peak, 0.8f);
  EXPECT_NEAR(left[5000], before[5000], 1e-6);  // far from the spikes nothing changes
  EXPECT_LT(maxGainStep, 0.02f);                // the gain ramps; it never snaps
}

TEST(Dsp, OscillatorsStayInRangeAndCentred) {
  for (music::Wave wave : {music::Wave::Sine, music::Wave::Saw, music::Wave::Square, music::Wave::Triangle}) {
    music::Oscillator osc;
    double sum = 0;
    float peak = 0;
    const int n = music::kSampleRate;
    for (int i = 0; i < n; ++i) {
      float s = osc.Next(wave, 3520.0f);
      sum += s;
      peak = std::max(peak, std::fabs(s));
    }
    EXPECT_LT(peak, 1.3f) << static_cast<int>(wave);
    EXPECT_GT(peak, 0.5f) << static_cast<int>(wave);
    EXPECT_LT(std::fabs(sum / n), 0.05) << static_cast<int>(wave);
  }
}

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
  for (const chartfile::Row& row : chart.rows) frames.insert(row.time);
  EXPECT_EQ(frames, (std::set<int32_t>{30, 45, 60, 90, 105, 120, 150, 180, 210, 225}));
}

const int kSongs = 5;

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
  ASSERT_TRUE(music::WriteCharts(std::string(LUMAROC_CONTENT_SOURCE) + "/music", folder, &error)) << error;
  for (int n = 0; n < kSongs; ++n) {
    const std::string name = "/chart_" + std::to_string(n) + ".chart";
    EXPECT_EQ(ReadText(folder + name), ReadText(std::string(LUMAROC_CONTENT_SOURCE) + "/charts" + name))
        << name << " is stale: lumaroc-content --charts content/charts refreshes it";
  }
  ASSERT_TRUE(music::CompileCharts(folder, folder, &error)) << error;
  chartfile::Chart chart;
  chartfile::ParseChartText(ReadText(dir / "chart_3.chart"), &chart);
  EXPECT_EQ(ReadBytes(dir / "score_3.sco"), chartfile::ChartRecords(chart));
}

TEST(Charts, SongChartsArePlayableAndFollowTheMusic) {
  double previousDensity = 0;
  // From the easiest song to the hardest.
  for (int n : {3, 4, 0, 2, 1}) {
    Song song = ContentSong(n);
    chartfile::Chart chart;
    ASSERT_TRUE(chartfile::ParseChartText(music::MakeChartText(song, "x"), &chart));
    chartfile::LintChart(&chart);
    EXPECT_TRUE(chart.findings.empty()) << "song " << n << ": " << chart.findings[0].what;
    int64_t steps = 0;
    std::vector<music::Note> notes = music::Arrange(song, song.form, &steps);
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
        arrows |= row.lanes[lane] == 1 && lane < 4;
        keys |= row.lanes[lane] == 1 && lane >= 4;
      }
      keyRows += keys;
      EXPECT_TRUE(!arrows || arrowFrames.count(row.time)) << "song " << n << " arrow row " << row.time;
      EXPECT_TRUE(!keys || keyFrames.count(row.time)) << "song " << n << " key row " << row.time;
      EXPECT_GE(row.time, music::StepFrame(song, song.stepsPerBeat));
    }
    EXPECT_GT(keyRows, static_cast<int>(chart.rows.size()) / 4) << "song " << n << " needs both hands";
    const double minutes = static_cast<double>(music::StepSample(song, steps)) / music::kSampleRate / 60.0;
    EXPECT_GE(minutes * 60, 80.0 - 3) << n;
    EXPECT_LE(minutes * 60, 130.0 - 3) << n;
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
  WriteBytes(dir / "song_0.score", "tempo 999\n");
  EXPECT_FALSE(music::WriteCharts(folder, folder, &error));
  EXPECT_EQ(error, dir / "song_0.score" + ": line 1: tempo must give whole samples per beat (e.g. 100 120 144 150 180)");
}

}  // namespace
