// Each judged row's timing: a scripted play with presses at chosen distances, what the result
// screen's timing panel makes of it (by hand and as a reference picture), and the table
// lumaroc-sim --timing writes.
#include <cstdlib>
#include <string>
#include <vector>

#include "play_fixture.h"
#include "png_file.h"
#include "results/timing_summary.h"

namespace {

// Press distances in frames (late positive), one row each, 40 frames apart on level 1; the last
// row is never pressed and is missed.
const int kDistances[] = {-15, -9, -8, -3, 0, 0, 2, 5, 8, 9, 12, 15};
constexpr int kRows = sizeof kDistances / sizeof kDistances[0] + 1;
const char* const kKeys[] = {"UP", "DOWN", "LEFT", "RIGHT"};

int32_t RowTime(int row) { return 40 + 40 * row; }  // a row at time 0 would end the chart

class HitTimingTest : public ::testing::Test {
 protected:
  HitTimingTest() {
    MakeDirs(dir / "load");
    MakeDirs(dir / "data");
    WriteSolidPicture(dir.text(), kBallPicture, 0xFFFF0000);
    WriteSolidPicture(dir.text(), kHolePicture, 0xFF0000FF);
    std::vector<ChartRow> rows;
    for (int row = 0; row < kRows; ++row) rows.push_back({RowTime(row), {row % 4}});
    WriteChart(dir / "load/score_0.sco", rows);
    WriteSineOgg(dir / "load/music_0.ogg", 9 * 44100, 0, 0);
  }

  // The play's first frame is sim frame 1, its judgement at play clock -600.
  static std::string Presses(const std::string& settings) {
    std::string keys = "# settings: " + settings + "\n";
    for (int row = 0; row + 1 < kRows; ++row) {
      const int frame = RowTime(row) + kDistances[row] + 601;
      const char* key = kKeys[row % 4];
      keys += std::to_string(frame) + " +" + key + "\n" + std::to_string(frame + 1) + " -" + key + "\n";
    }
    return keys;
  }

  SimPlay Play(const std::string& settings) {
    SimOptions options;
    options.dir = dir.text();
    options.keysText = Presses(settings);
    options.frames = 100000;
    SimPlay play = RunSimPlay(options, 1);
    EXPECT_TRUE(play.result.ok) << play.result.error;
    return play;
  }

  TempDir dir;
};

TEST_F(HitTimingTest, ChosenDistancesReachTheHistogramAndTheTable) {
  const SimPlay play = Play("offset=0");
  ASSERT_EQ(play.result.plays.size(), 1u);

  const TimingSummary s = SummarizeTiming(gameState.play.timing);
  int great[kHistogramBins] = {}, good[kHistogramBins] = {};
  for (const int d : kDistances) ++(d >= -8 && d <= 8 ? great : good)[d + kHistogramReach];
  for (int bin = 0; bin < kHistogramBins; ++bin) {
    EXPECT_EQ(s.great[bin], great[bin]) << bin - kHistogramReach;
    EXPECT_EQ(s.good[bin], good[bin]) << bin - kHistogramReach;
  }
  EXPECT_EQ(s.hits, kRows - 1);
  EXPECT_EQ(s.misses, 1);
  // The headless host knows only frames: each millisecond figure is a whole number of them.
  EXPECT_TRUE(gameState.play.timing.wholeFrames);

  EXPECT_EQ(TimingCsv(play.result.plays),
            "song,level,row,row_time,press_frame,error_frames,error_ms,judgement\n"
            "0,1,0,40,25,-15,-250.0,Good\n"
            "0,1,1,80,71,-9,-150.0,Good\n"
            "0,1,2,120,112,-8,-133.3,Great\n"
            "0,1,3,160,157,-3,-50.0,Great\n"
            "0,1,4,200,200,0,0.0,Great\n"
            "0,1,5,240,240,0,0.0,Great\n"
            "0,1,6,280,282,2,33.3,Great\n"
            "0,1,7,320,325,5,83.3,Great\n"
            "0,1,8,360,368,8,133.3,Great\n"
            "0,1,9,400,409,9,150.0,Good\n"
            "0,1,10,440,452,12,200.0,Good\n"
            "0,1,11,480,495,15,250.0,Good\n"
            "0,1,12,520,,,,Miss\n");
}

TEST(TimingSummaryTest, MeanMedianSpreadAndOffsetByHand) {
  struct Case {
    std::vector<double> ms;
    int offset;
    double mean, median, spread;
    bool suggests;
    int suggested;
  } cases[] = {
      // Mean 15, median (10 + 20) / 2 = 15 (under a frame: no line), deviations -5, 5, 25, -25:
      // sqrt(1300 / 4).
      {{10, 20, 40, -10}, 0, 15, 15, 18.027756377319946, false, 0},
      // Late by a median of 30 ms: the music 30 ms earlier, 40 + 30.
      {{20, 30, 55}, 40, 35, 30, 14.719601443879744, true, 70},
      // Early by 25 ms: 10 - 25.
      {{-30, -20, -25}, 10, -25, -25, 4.0824829046386304, true, -15},
      // Past the setting's range: the line says its end.
      {{100, 120, 140}, 150, 120, 120, 16.329931618554522, true, 200},
      // Exactly a frame late counts.
      {{1000.0 / 60}, 0, 1000.0 / 60, 1000.0 / 60, 0, true, 17},
  };
  for (const Case& c : cases) {
    PlayTiming timing{};
    timing.offsetMs = c.offset;
    for (const double ms : c.ms) timing.hits[timing.count++] = {0, 0, 0, 0, ms, JudgementGreat, -1, 0};
    timing.hits[timing.count++] = {1, 0, 0, 0, 0, JudgementMiss, -1, 0};
    const TimingSummary s = SummarizeTiming(timing);
    SCOPED_TRACE(c.mean);
    EXPECT_EQ(s.hits, static_cast<int>(c.ms.size()));
    EXPECT_EQ(s.misses, 1);
    EXPECT_NEAR(s.meanMs, c.mean, 1e-9);
    EXPECT_NEAR(s.medianMs, c.median, 1e-9);
    EXPECT_NEAR(s.spreadMs, c.spread, 1e-9);
    EXPECT_EQ(s.suggestsOffset, c.suggests);
    if (c.suggests) {
      EXPECT_EQ(s.suggestedOffsetMs, c.suggested);
    }
  }
  const TimingSummary none = SummarizeTiming(PlayTiming{});
  EXPECT_EQ(none.hits, 0);
  EXPECT_FALSE(none.suggestsOffset);
}

// The result screen with the panel, once the grade shows, against the reference picture.
// LUMAROC_UPDATE_GOLDEN=1 rewrites the reference from this run.
TEST_F(HitTimingTest, PanelMatchesTheReference) {
  const SimPlay first = Play("offset=-50 timing=yes");
  const int capture = first.playFrames + 1 + 280;
  SimOptions options;
  options.dir = dir.text();
  options.keysText = Presses("offset=-50 timing=yes");
  options.frames = capture + 1;
  const std::string shot = dir / "panel.png";
  options.captures.emplace_back(capture, shot);
  options.afterFrame = [](int frame) {
    if (frame != 0) return;
    gameState.currentScene = ScenePlay;
    ChooseSong(0, 1);
  };
  const SimResult run = RunSim(options);
  ASSERT_TRUE(run.ok) << run.error;
  ASSERT_EQ(gameState.result.resultState, ResultStepGraded);

  const std::string reference = std::string(LUMAROC_GOLDEN_DIR) + "/timing_panel.png";
  int width = 0, height = 0;
  std::vector<uint32_t> frame, golden;
  ASSERT_TRUE(ReadPng(shot, width, height, frame));
  const char* update = std::getenv("LUMAROC_UPDATE_GOLDEN");
  if (update != nullptr && std::string(update) == "1") {
    std::string error;
    ASSERT_TRUE(WritePngFile(reference, width, height, frame.data(), false, error)) << error;
  }
  ASSERT_TRUE(ReadPng(reference, width, height, golden)) << reference;
  ASSERT_EQ(golden.size(), frame.size());
  int differing = 0, first_at = -1;
  for (size_t i = 0; i < frame.size(); ++i)
    if (frame[i] != golden[i]) {
      if (first_at < 0) first_at = static_cast<int>(i);
      ++differing;
    }
  EXPECT_EQ(differing, 0) << "first at (" << first_at % 640 << ", " << first_at / 640 << ")";
}

}  // namespace
