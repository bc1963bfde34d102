// The step reader against the rules of the format's players, one small file each, every frame
// worked out by hand in the case's comment (60 frames a second; at 60 BPM a beat is 60 frames).
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "library/step_file.h"
#include "library/step_timing.h"

namespace {

using stepchart::ImportOptions;
using stepchart::StepFile;
using stepchart::StepRows;

// A measure of count rows, all empty but those given.
std::string Measure(int count, const std::map<int, std::string>& rows) {
  std::string text;
  for (int i = 0; i < count; ++i) text += (rows.count(i) ? rows.at(i) : std::string("0000")) + "\n";
  return text;
}

// A .sm file of one Hard single chart: its timing tags, then its measures as written.
std::string Sm(const std::string& timing, const std::string& measures) {
  return "#TITLE:Rules;\n" + timing + "#NOTES:\n dance-single:\n :\n Hard:\n 5:\n 0,0,0,0,0:\n" + measures + ";\n";
}

// A .ssc file: the song's tags, then one single chart with its own tags and measures.
std::string Ssc(const std::string& song, const std::string& chart, const std::string& measures) {
  return song + "#NOTEDATA:;\n#STEPSTYPE:dance-single;\n#DIFFICULTY:Hard;\n#METER:5;\n" + chart + "#NOTES:\n" +
         measures + ";\n";
}

// The rows as "FRAME lanes", the four arrows by name.
std::vector<std::string> RowTexts(const StepRows& rows) {
  static const char* const kNames[4] = {"up", "down", "left", "right"};
  std::vector<std::string> texts;
  for (const stepchart::StepRow& row : rows.rows) {
    std::string text = std::to_string(row.frame);
    for (int lane : row.lanes) text += std::string(" ") + kNames[lane];
    texts.push_back(text);
  }
  return texts;
}

TEST(StepRules, EachRuleOfTheFormatsPlayersLandsOnTheFramesWorkedOutByHand) {
  const struct {
    const char* rule;
    bool ssc;
    std::string text;
    std::string difficulty;
    std::vector<std::string> rows;
    std::vector<std::string> messages;
  } cases[] = {
      // The chart's own offset 0 is beat 0 at 0 s, not the song's 1 s: beat 1 at 60.
      {"a .ssc chart's own #OFFSET:0.000 counts", true,
       Ssc("#VERSION:0.83;\n#OFFSET:-1.000;\n#BPMS:0=60;\n", "#OFFSET:0.000;\n#BPMS:0=60;\n",
           "0000\n1000\n0000\n0000\n"),
       "", {"60 left"}, {}},
      // The chart's timing replaces the song's whole: no stop (its #STOPS is empty), the song's
      // offset (the chart gives none), its own 120 BPM. Beat 1 at 30 + 30, beat 2 at 30 + 60.
      {"a .ssc chart's timing replaces the song's as a whole", true,
       Ssc("#VERSION:0.83;\n#OFFSET:-0.500;\n#BPMS:0=60;\n#STOPS:1=1;\n", "#BPMS:0=120;\n#STOPS:;\n",
           "0000\n1000\n0100\n0000\n"),
       "", {"60 left", "90 down"}, {}},
      // Below version 0.7 the chart's 120 BPM is not read: beat 1 at 60 BPM is 60.
      {"below #VERSION 0.7 a chart's timing is not read", true,
       Ssc("#VERSION:0.59;\n#BPMS:0=60;\n", "#BPMS:0=120;\n", "0000\n1000\n0000\n0000\n"), "", {"60 left"}, {}},
      // 0.99 is row 47.52 of the grid, so row 48, beat 1: a beat at 240 BPM (15 frames), then one
      // at 15 BPM (240): beat 2 at 255. Read as written it would be 14.85 + 242.4, 257.
      {"a BPM change snaps to the row grid", false, Sm("#BPMS:0=240,0.99=15;\n", "0000\n0000\n1000\n0000\n"), "",
       {"255 left"}, {}},
      // Rows 1 and 2 of 7 are at 192/7 and 384/7 of the measure's 192: rows 27 and 55, beats
      // 0.5625 and 1.1458, at 12 BPM (300 frames a beat) 168.75 and 343.75: 169 and 344 (as
      // written, 4/7 and 8/7 of a beat would be 171 and 343).
      {"a 7-row measure's rows snap to the row grid", false,
       Sm("#BPMS:0=12;\n", "0000\n1000\n0100\n0000\n0000\n0000\n0000\n"), "", {"169 left", "344 down"}, {}},
      // 3.99 is row 191.52, so row 192, beat 4's: its note at 240 comes before the stop's 60, the
      // note of beat 5 at 300 + 60.
      {"a stop at 3.99 is on beat 4's row, after its note", false,
       Sm("#BPMS:0=60;\n#STOPS:3.99=1;\n", "0000\n0000\n0000\n0000\n,\n1000\n0100\n0000\n0000\n"), "",
       {"240 left", "360 down"}, {}},
      // Beat 0 at 1 s (60); the nothing between two commas is no measure, so the next measure's
      // row is beat 4: 60 + 240.
      {"empty pieces between commas are not measures", false,
       Sm("#OFFSET:-1;\n#BPMS:0=60;\n", "1000\n0000\n0000\n0000\n,\n,\n0100\n0000\n0000\n0000\n"), "",
       {"60 left", "300 down"}, {}},
      // Beat 1 at 0.025 + 1 s: 61.5 frames, rounded away from zero (summed in binary fractions
      // the seconds come to 61.4999... frames).
      {"a time of exactly half a frame rounds away from zero", false,
       Sm("#OFFSET:-0.025;\n#BPMS:0=60;\n", "0000\n1000\n0000\n0000\n"), "", {"62 left"}, {}},
      // Beats 1, 2, 3 at 60, 120, 180; the K of beat 2 is a keysound the music plays itself.
      {"keysounds are read past", false,
       Sm("#BPMS:0=60;\n", "0000\n1[3]000\n00K[6]0\n0001[12]\n"), "", {"60 left", "180 right"},
       {"left out: 1 note of a kind the game has none of"}},
      // The escaped ':' is part of the description, so Hard is the difficulty; beat 1 at 60.
      {"a backslash escape is a character", false,
       "#TITLE:A\\:B\\;C;\n#BPMS:0=60;\n#NOTES:\n dance-single:\n by\\: someone:\n Hard:\n 5:\n 0,0,0,0,0:\n"
       "0000\n1000\n0000\n0000\n;\n",
       "hard", {"60 left"}, {}},
      // Beat 0 at 1 s, beat 0.5 at 90; the BPM of 99999999 from beat 1 warps to beat 2: beat 1.5
      // is never judged, beat 3 at beat 1's 120 + 60.
      {"a BPM above 9,999,999 is a warp", false,
       Sm("#OFFSET:-1;\n#BPMS:0=60,1=99999999,2=60;\n", Measure(8, {{1, "1000"}, {3, "0100"}, {6, "0001"}})), "",
       {"90 left", "180 right"}, {"left out: 1 fake"}},
      // Beat 1 at 60; five stops of 8e6 s put beat 2 at 2.4e9 frames, past the 2^31 - 1 a row
      // can have.
      {"a row beyond the frames a row can have is named", false,
       Sm("#BPMS:0=60;\n#STOPS:1=8e6,1.25=8e6,1.5=8e6,1.75=8e6,1.9=8e6;\n", "0000\n1000\n0100\n0000\n"), "",
       {"60 left"},
       {"measure 1, beat 3: at 4e+07 s, beyond the frames a chart's row can have; left out"}},
      // Beat 0 at 1 s; beats 1 to 3 are warped: beat 1.5 is never judged, beat 2 holds a stop
      // and is judged at beat 1's 120, beat 3 at 120 + the stop's 30, beat 4 at 150 + 60.
      {"a note in a warp is judged when a stop sits on its row", true,
       Ssc("#VERSION:0.83;\n#OFFSET:-1;\n#BPMS:0=60;\n#WARPS:1=2;\n#STOPS:2=0.5;\n", "",
           Measure(8, {{3, "1000"}, {4, "0010"}, {6, "0100"}}) + "," + Measure(4, {{0, "0001"}})),
       "", {"120 up", "150 down", "210 right"}, {"left out: 1 fake"}},
      // Maniac is Hard: the second chart, beat 2 at 120.
      {"an old difficulty name is one of the five", false,
       "#BPMS:0=60;\n#NOTES:dance-single::Basic:2:0,0,0,0,0:0000\n1000\n0000\n0000\n;\n"
       "#NOTES:dance-single::Maniac:8:0,0,0,0,0:0000\n0000\n0100\n0000\n;\n",
       "hard", {"120 down"}, {}},
      // The song's timing holds for a .sm chart wherever its tags are: beat 1 at 60 + 60.
      {"a .sm file's timing after its charts holds for them", false,
       "#NOTES:dance-single::Hard:5:0,0,0,0,0:0000\n1000\n0000\n0000\n;\n#OFFSET:-1;\n#BPMS:0=60;\n", "",
       {"120 left"}, {}},
      // Rows 1 and 2 of a 384-row measure are both row 1 of the grid: one row, at 1.25 + 60.
      {"a measure's rows on one grid row are one row", false,
       Sm("#OFFSET:-1;\n#BPMS:0=60;\n", Measure(384, {{1, "1000"}, {2, "0100"}})), "", {"61 left down"}, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.rule);
    StepFile file;
    std::string error;
    ImportOptions options;
    options.difficulty = c.difficulty;
    StepRows rows;
    if (!stepchart::ParseStepFile(c.text, c.ssc, &file, &error) ||
        !stepchart::ReadChartRows(file, options, &rows, &error)) {
      ADD_FAILURE() << error;
      continue;
    }
    EXPECT_EQ(RowTexts(rows), c.rows);
    EXPECT_EQ(rows.messages.size(), c.messages.size()) << (rows.messages.empty() ? "" : rows.messages[0]);
    for (size_t i = 0; i < c.messages.size() && i < rows.messages.size(); ++i)
      EXPECT_EQ(rows.messages[i].rfind(c.messages[i], 0), 0u) << rows.messages[i];
  }
}

TEST(StepRules, EscapesAndOldNamesReachTheListing) {
  StepFile file;
  std::string error;
  ASSERT_TRUE(stepchart::ParseStepFile(
      "#TITLE:A\\:B\\;C;\n#BPMS:0=60;\n#NOTES:dance-single:by\\: someone:smaniac:9:0:1000\n;\n"
      "#NOTES:dance-single::Another:4:0:1000\n;\n#NOTES:dance-single::Edit:3:0:1000\n;\n",
      false, &file, &error))
      << error;
  EXPECT_EQ(file.title, "A:B;C");
  EXPECT_EQ(stepchart::ListCharts(file),
            "1\tdance-single\tChallenge\t9\tby: someone\n2\tdance-single\tMedium\t4\t\n3\tdance-single\tEdit\t3\t\n");
}

// A .ssc chart whose own timing cannot be honoured is refused alone, with its line; the file's
// other charts stay.
TEST(StepRules, AChartsOwnRefusedTimingLeavesOutThatChartAlone) {
  const std::string text =
      "#VERSION:0.83;\n#BPMS:0=60;\n"
      "#NOTEDATA:;\n#STEPSTYPE:dance-single;\n#DIFFICULTY:Easy;\n#BPMS:0=0;\n#NOTES:\n0000\n1000\n0000\n0000\n;\n"
      "#NOTEDATA:;\n#STEPSTYPE:dance-single;\n#DIFFICULTY:Hard;\n#NOTES:\n0000\n1000\n0000\n0000\n;\n";
  StepFile file;
  std::string error;
  ASSERT_TRUE(stepchart::ParseStepFile(text, true, &file, &error)) << error;
  ImportOptions easy;
  easy.chart = 1;
  StepRows rows;
  EXPECT_FALSE(stepchart::ReadChartRows(file, easy, &rows, &error));
  EXPECT_EQ(error.rfind("line 6: #BPMS has a BPM of 0 or below at beat 0.000", 0), 0u) << error;
  ImportOptions hard;
  hard.chart = 2;
  ASSERT_TRUE(stepchart::ReadChartRows(file, hard, &rows, &error)) << error;
  EXPECT_EQ(RowTexts(rows), std::vector<std::string>{"60 left"});
}

// The timing's seconds, searched among its cuts, against a walk of the same beats by hand: BPM
// changes, warps both written and made of a BPM (a warp's first row is in it), stops and delays,
// with the rows on each side.
TEST(StepRules, TimingSecondsAtTheCutsAndBetween) {
  stepchart::Timing timing;
  timing.offset = -1;
  timing.bpms = {{0, 60}, {2, 120}, {4, 1e9}, {5, 60}};
  timing.warps = {{6, 1}};
  timing.stops = {{7, 0.5}};
  timing.delays = {{8, 0.25}};
  const stepchart::StepTiming steps(timing);
  const struct {
    double beat;
    double seconds;
    bool judged;
  } cases[] = {
      {0, 1, true},       {1, 2, true},        {2, 3, true},      {3, 3.5, true},    // 60, then 120 BPM
      {4, 4, false},      {4.5, 4, false},     {5, 4, true},      {6, 5, false},     // warped to 5
      {6.5, 5, false},    {7, 5, true},        {7.5, 6, true},    {8, 6.75, true},   // stop, delay
      {8.5, 7.25, true},
  };
  for (const auto& c : cases) {
    const int64_t row = stepchart::RowOfBeat(c.beat);
    EXPECT_DOUBLE_EQ(steps.Seconds(row), c.seconds) << c.beat;
    EXPECT_EQ(steps.Judged(row), c.judged) << c.beat;
  }
}

}  // namespace
