// Importing StepMania charts: every row's frame against times worked out by hand, what is left
// out and said, the timing tags, the choice among a file's charts, and what is refused.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "chart_file.h"
#include "step_import.h"

namespace {

using stepchart::Imported;
using stepchart::ImportOptions;
using stepchart::StepFile;

// A measure of count rows, all empty but those given.
std::string Measure(int count, const std::map<int, std::string>& rows) {
  std::string text;
  for (int i = 0; i < count; ++i) text += (rows.count(i) ? rows.at(i) : std::string("0000")) + "\n";
  return text;
}

std::string SmFile(const std::string& timing, const std::vector<std::string>& measures) {
  std::string text = "#TITLE:Hand Timed;\n#MUSIC:song.ogg;\n" + timing +
                     "#NOTES:\n     dance-single:\n     someone:\n     Hard:\n     7:\n     0,0,0,0,0:\n";
  for (size_t i = 0; i < measures.size(); ++i) text += measures[i] + (i + 1 < measures.size() ? ",\n" : ";\n");
  return text;
}

// The rows of an imported chart as "FRAME lanes".
std::vector<std::string> Rows(const Imported& imported) {
  chartfile::Chart chart;
  EXPECT_TRUE(chartfile::ParseChartText(imported.text, &chart)) << imported.text;
  chartfile::LintChart(&chart);
  EXPECT_FALSE(chartfile::HasErrors(chart)) << imported.text;
  std::vector<std::string> rows;
  for (const chartfile::Row& row : chart.rows) {
    std::string text = std::to_string(row.time);
    for (int lane = 0; lane < kLaneCount; ++lane)
      if (row.lanes[lane] == 1) text += " " + chartfile::LaneName(lane);
    rows.push_back(text);
  }
  return rows;
}

Imported Import(const std::string& text, bool ssc, const ImportOptions& options = {}) {
  StepFile file;
  std::string error;
  Imported imported;
  EXPECT_TRUE(stepchart::ParseStepFile(text, ssc, &file, &error)) << error;
  EXPECT_TRUE(stepchart::ImportChart(file, options, &imported, &error)) << error;
  return imported;
}

TEST(StepImport, RowsLandOnTheFramesWorkedOutByHand) {
  // 120 BPM (30 frames a beat) from beat 0, 60 BPM (60 frames a beat) from beat 12, a stop of
  // half a second (30 frames) at beat 14; beat 0 is 0.25 s (15 frames) into the music.
  const std::string timing = "#OFFSET:-0.250;\n#BPMS:0.000=120.000,12.000=60.000;\n#STOPS:14.000=0.500;\n";
  const std::string text = SmFile(
      timing, {
                  Measure(4, {{0, "1000"}, {1, "0100"}, {2, "0010"}, {3, "0001"}}),  // 4ths
                  Measure(8, {{0, "1000"}, {1, "0100"}, {4, "0010"}}),               // 8ths
                  Measure(12, {{0, "1000"}, {1, "0100"}, {2, "0010"}}),              // 12ths
                  Measure(16, {{0, "0001"}, {1, "1000"}, {5, "0100"}, {8, "0010"}, {12, "0001"}}),  // 16ths
                  // 192nds: a jump, a row one 192nd later, a hold, its end, a row that needs
                  // rounding, a mine, a row of three.
                  Measure(192, {{0, "1010"}, {1, "0001"}, {48, "0200"}, {96, "0300"}, {101, "1000"},
                                {120, "M000"}, {144, "1110"}, {168, "0001"}}),
              });
  const Imported imported = Import(text, false);
  EXPECT_EQ(Rows(imported), (std::vector<std::string>{
                                "15 left",         // beat 0: 15
                                "45 down",         // beat 1: 15 + 30
                                "75 up",           // beat 2
                                "105 right",       // beat 3
                                "135 left",        // beat 4: 15 + 4 x 30
                                "150 down",        // beat 4.5
                                "195 up",          // beat 6: 15 + 180
                                "255 left",        // beat 8: 15 + 240
                                "265 down",        // beat 8 1/3: + 10
                                "275 up",          // beat 8 2/3: + 20
                                "375 right",       // beat 12: 15 + 360, then 60 a beat
                                "390 left",        // beat 12.25: + 15
                                "450 down",        // beat 13.25: + 75
                                "495 up",          // beat 14: + 120; its stop comes after it
                                "585 right",       // beat 15: 375 + 180 + the stop's 30
                                "645 up left",     // beat 16: 375 + 240 + 30, a jump
                                "705 down",        // beat 17: a hold's head
                                "771 left",        // beat 16 + 404/192: 645 + 126.25, rounded
                                "855 right",       // beat 19.5: 645 + 210
                            }));
  EXPECT_EQ(imported.messages,
            (std::vector<std::string>{
                "measure 5, beat 1.021 (frame 646): 1 frames after the previous row: rows need 6 frames to be "
                "played apart; left out",
                "measure 5, beat 4 (frame 825): 3 notes in one row, the game holds two; left out",
                "left out: 1 hold end, 1 mine (a hold is played as a tap at its head)",
            }));
  EXPECT_NE(imported.text.find("title Hand Timed\n"), std::string::npos) << imported.text;

  ImportOptions keys;
  keys.keys = true;
  EXPECT_EQ(Rows(Import(text, false, keys))[15], "645 w a");
}

// A .ssc chart may carry timing of its own; a delay holds the song before the notes of its
// beat, a warp skips its beats, and the notes in it are never judged.
TEST(StepImport, SscChartsTakeTheirOwnTimingAndAreChosenByDifficulty) {
  const std::string text =
      "#VERSION:0.83;\n#TITLE:Two;\n#OFFSET:0;\n#BPMS:0=120;\n"
      "#NOTEDATA:;\n#STEPSTYPE:dance-single;\n#DIFFICULTY:Easy;\n#METER:2;\n#NOTES:\n" +
      Measure(4, {{1, "1000"}}) + ";\n"
      "#NOTEDATA:;\n#STEPSTYPE:dance-single;\n#DIFFICULTY:Hard;\n#METER:8;\n"
      "#BPMS:0=60;\n#DELAYS:2=0.5;\n#WARPS:3=1;\n#NOTES:\n" +
      Measure(8, {{2, "1000"}, {4, "0100"}, {7, "0010"}}) + "," + Measure(4, {{0, "0001"}}) + ";\n"
      "#NOTEDATA:;\n#STEPSTYPE:dance-double;\n#DIFFICULTY:Hard;\n#METER:9;\n#NOTES:\n00000000\n;\n";
  StepFile file;
  std::string error;
  ASSERT_TRUE(stepchart::ParseStepFile(text, true, &file, &error)) << error;
  EXPECT_EQ(stepchart::ListCharts(file), "1\tdance-single\tEasy\t2\t\n2\tdance-single\tHard\t8\t\n"
                                         "3\tdance-double\tHard\t9\t\n");
  ImportOptions easy;
  easy.difficulty = "easy";
  EXPECT_EQ(Rows(Import(text, true, easy)), std::vector<std::string>{"30 left"});  // beat 1 at 120
  ImportOptions hard;
  hard.chart = 2;
  const Imported imported = Import(text, true, hard);
  EXPECT_EQ(Rows(imported), (std::vector<std::string>{
                                "60 left",    // beat 1 at 60 BPM
                                "150 down",   // beat 2: 120 + the delay's 30, before its notes
                                "210 right",  // beat 4: beat 3 at 210, the warp to 4 takes no time
                            }));
  EXPECT_EQ(imported.messages, std::vector<std::string>{"left out: 1 fake"});  // beat 3.5, in the warp

  // No choice among two single charts, a chart that is no single chart, one that is not there.
  Imported unused;
  EXPECT_FALSE(stepchart::ImportChart(file, ImportOptions{}, &unused, &error));
  EXPECT_NE(error.find("2 four-panel single (dance-single) charts: --chart N or --difficulty NAME"), std::string::npos)
      << error;
  ImportOptions third;
  third.chart = 3;
  EXPECT_FALSE(stepchart::ImportChart(file, third, &unused, &error));
  EXPECT_EQ(error, "chart 3 is dance-double, not a four-panel single chart (dance-single)");
  third.chart = 4;
  EXPECT_FALSE(stepchart::ImportChart(file, third, &unused, &error));
  EXPECT_EQ(error, "there is no chart 4 (the file has 3)");
  // Nothing fits: the message says what the file holds instead.
  ImportOptions medium;
  medium.difficulty = "medium";
  EXPECT_FALSE(stepchart::ImportChart(file, medium, &unused, &error));
  EXPECT_EQ(error, "no four-panel single (dance-single) chart of difficulty medium: the file's single charts are "
                   "Easy, Hard (list shows them)");
  StepFile doubles;
  ASSERT_TRUE(stepchart::ParseStepFile("#BPMS:0=120;\n#NOTES:\n dance-double:\n:\n Hard:\n 9:\n 0:\n00000000\n;\n"
                                       "#NOTES:\n dance-couple:\n:\n Easy:\n 3:\n 0:\n00000000\n;\n",
                                       false, &doubles, &error))
      << error;
  for (const ImportOptions& options : {ImportOptions{}, medium}) {
    EXPECT_FALSE(stepchart::ImportChart(doubles, options, &unused, &error));
    EXPECT_EQ(error, "no chart to import: the game plays four-panel single (dance-single) charts, and the file's "
                     "charts are all of other kinds (dance-double, dance-couple)");
  }
}

// A row refused for a clash with an earlier row names that row where the author finds it in the
// file, by measure and beat, not by a line of the text chart the import has not written yet.
TEST(StepImport, ARefusedRowNamesTheEarlierRowItClashesWithByItsPlaceInTheFile) {
  // Beat 0 at frame 60, 16ths at 120 BPM: 7.5 frames apart.
  const Imported imported =
      Import(SmFile("#OFFSET:-1;\n#BPMS:0=120;\n", {Measure(16, {{0, "0010"}, {1, "0010"}})}), false);
  EXPECT_EQ(Rows(imported), std::vector<std::string>{"60 up"});
  EXPECT_EQ(imported.messages,
            std::vector<std::string>{"measure 1, beat 1.25 (frame 68): up again 8 frames after the row at measure 1, "
                                     "beat 1 (frame 60): its note would take that row's press (same direction needs "
                                     "16 frames); left out"});
}

TEST(StepImport, WhatCannotBeHonouredIsRefusedWithItsLine) {
  const struct {
    std::string timing;
    std::string error;
  } cases[] = {
      {"#BPMS:0=120,4=-120,5=120;\n", "line 3: #BPMS has a BPM of 0 or below at beat 4.000"},
      {"#BPMS:0=120;\n#STOPS:4=-0.5;\n", "line 4: #STOPS has a negative stop at beat 4.000"},
      {"#BPMS:0=120;\n#WARPS:4=-1;\n", "line 4: #WARPS has a negative warp"},
      {"#BPMS:0=abc;\n", "line 3: #BPMS: '0=abc' is not BEAT=VALUE"},
      {"#OFFSET:x;\n#BPMS:0=120;\n", "line 3: #OFFSET: 'x' is not a number"},
  };
  for (const auto& c : cases) {
    StepFile file;
    std::string error;
    EXPECT_FALSE(stepchart::ParseStepFile(SmFile(c.timing, {Measure(4, {{0, "1000"}})}), false, &file, &error))
        << c.timing;
    EXPECT_EQ(error.rfind(c.error, 0), 0u) << error;
  }
  StepFile file;
  std::string error;
  ASSERT_TRUE(stepchart::ParseStepFile(SmFile("#BPMS:0=120;\n", {"10000\n"}), false, &file, &error));
  Imported imported;
  EXPECT_FALSE(stepchart::ImportChart(file, ImportOptions{}, &imported, &error));
  EXPECT_EQ(error, "measure 1, beat 1: a row of 5 columns, where a single chart has 4");
  StepFile none;
  EXPECT_FALSE(stepchart::ParseStepFile("just text", false, &none, &error));
  EXPECT_EQ(error, "no charts: not a .sm file, or one without #NOTES");
}

}  // namespace
