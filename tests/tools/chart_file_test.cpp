// The chart library: text syntax, records, dump, and every lint finding.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "chart_file.h"
#include "test_support.h"

namespace {

using chartfile::Chart;

// The parser's return value is dropped: what went wrong is read from chart.findings, so the same
// helper serves good and bad texts.
Chart Parsed(const std::string& text) {
  Chart chart;
  chartfile::ParseChartText(text, &chart);
  return chart;
}

// Lint adds to the chart that was parsed, so a syntax finding would show up in the list as well as
// the lint ones.
Chart Linted(const std::string& text) {
  Chart chart = Parsed(text);
  chartfile::LintChart(&chart);
  return chart;
}

// "line:error|warning" for each finding, in order, so a table can state exactly what is found.
std::vector<std::string> Lines(const Chart& chart) {
  // The messages are left out, so rewording one does not break the tables.
  std::vector<std::string> out;
  for (const chartfile::Finding& f : chart.findings)
    out.push_back(std::to_string(f.line) + (f.error ? ":error" : ":warning"));
  return out;
}

TEST(ChartText, BeatsAndFramesBecomeTimes) {
  Chart chart = Parsed(
      "# a comment\n"
      "title 夜明け\n"
      "bpm 150\n"
      "offset 12\n"
      "@100 up w   # frame row\n"
      "4 left\n"
      "4.5 down s\n"
      "1.333 right\n"
      "@-410 12\n");
  ASSERT_FALSE(chartfile::HasErrors(chart));
  EXPECT_EQ(chart.title, "夜明け");
  ASSERT_EQ(chart.rows.size(), 5u);
  EXPECT_EQ(chart.rows[0].time, 100);
  EXPECT_EQ(chart.rows[0].line, 5);
  EXPECT_EQ(chart.rows[0].lanes[0], 1);
  EXPECT_EQ(chart.rows[0].lanes[4], 1);
  EXPECT_EQ(chart.rows[1].time, 12 + 96);  // 4 beats of 24 frames after the offset
  EXPECT_EQ(chart.rows[2].time, 12 + 108);
  EXPECT_EQ(chart.rows[3].time, 12 + 32);  // 1.333 x 24 = 31.99, rounded
  // An '@' row gives the frame itself, without the offset: -410 stays -410 and the 100 above stays
  // 100, where beat 4 had 12 added.
  EXPECT_EQ(chart.rows[4].time, -410);
  EXPECT_EQ(chart.rows[4].lanes[12], 1);
}

TEST(ChartText, SyntaxErrorsNameTheirLine) {
  struct Case {
    const char* text;
    int line;
  };
  // In the last case a beat at 0.001 bpm is 3600 / 0.001 = 3,600,000 frames, so beat 99999 falls
  // near frame 360,000,000,000, far past what the four time bytes of a record can hold.
  const Case cases[] = {
      {"4 up\n", 1},                      // a beat row without bpm
      {"bpm 120\n@50 upp\n", 2},          // unknown lane
      {"bpm 120\n@50 up up\n", 2},        // lane twice
      {"bpm 0\n", 1},                     // bpm must be positive
      {"bpm 120\n@x up\n", 2},            // bad frame
      {"@50 up\nbpm 120\n", 2},           // header after rows
      {"offset 1.5\n", 1},                // offset in whole frames
      {"@50\n", 1},                       // row without lanes
      {"bpm 120\nquux up\n", 2},          // neither header nor row
      {"@50 20\n", 1},                    // lane numbers stop at 19
      {"bpm 0.001\n99999 up\n", 2},       // a beat that lands beyond any play
  };
  for (const Case& c : cases) {
    Chart chart = Parsed(c.text);
    ASSERT_TRUE(chartfile::HasErrors(chart)) << c.text;
    // Just the first finding is compared; a text may give more after it.
    EXPECT_EQ(chart.findings[0].line, c.line) << c.text;
  }
}

TEST(ChartLint, FindsWhatThePlayWouldGetWrong) {
  struct Case {
    const char* what;
    const char* text;
    std::vector<std::string> findings;
  };
  // Lanes 0-3 are up, down, left, right and 4-7 are w, s, a, d in the same directions, so a lane's
  // direction is its number modulo 4: 'a' is 6 and 6 % 4 = 2, left. That makes "up w" one
  // direction twice, "left d" opposite ways, and "up a" a right angle. Lanes from 8 on have no
  // direction. Time 0 is refused because a record with that time is read as the end of the chart.
  const std::vector<Case> cases = {
      {"clean: gaps of 6, same direction 16 apart, right-angle pairs",
       "@-410 up\n@-404 down\n@-398 left\n@-392 right\n@-376 up a\n@500 d s\n", {}},
      {"not increasing", "@100 up\n@100 down\n@90 left\n", {"2:error", "3:error"}},
      {"first time below -410", "@-411 up\n@50 down\n", {"1:error"}},
      {"time 0", "@-50 up\n@0 down\n@50 left\n", {"2:error"}},
      {"three lanes", "@50 up left d\n", {"1:error"}},
      {"lane without direction", "@50 up 9\n@80 19\n", {"1:error", "2:error"}},
      {"rows 5 frames apart", "@50 up\n@55 down\n", {"2:error"}},
      {"same direction 15 frames later, modulo 4", "@50 left\n@65 a\n", {"2:error"}},
      {"both notes the same way", "@50 up w\n", {"1:error"}},
      {"notes opposite ways", "@50 left d\n@80 up s\n", {"1:error", "2:error"}},
      {"pair lanes checked against the next row", "@50 up a\n@60 left\n", {"2:error"}},
  };
  for (const Case& c : cases) {
    // The whole list is compared, so an extra finding fails a case just as a lacking one does.
    EXPECT_EQ(Lines(Linted(c.text)), c.findings) << c.what;
  }
}

TEST(ChartLint, AtMost999NoteRows) {
  std::string text;
  // Rows are 20 frames apart and the same direction comes back after 40, so no spacing rule adds
  // findings of its own.
  for (int i = 0; i < 1000; ++i) text += "@" + std::to_string(100 + 20 * i) + " " + (i % 2 ? "up" : "down") + "\n";
  EXPECT_EQ(Lines(Linted(text)), std::vector<std::string>{"1000:error"});
  // Cutting from the last '@' takes away the 1000th row and leaves 999, the most that passes.
  text.erase(text.rfind('@'));
  EXPECT_TRUE(Lines(Linted(text)).empty());
}

TEST(ChartRecords, CompileReadAndDumpGiveTheRowsBack) {
  // Frame -600 is below the -410 that lint allows, but lint is not run here: parsing, writing and
  // reading take any of these times. The two large times need more than two bytes.
  Chart chart = Parsed("@-600 up\n@-300 a\n@70000 down 12\n@1234567 right w\n");
  ASSERT_FALSE(chartfile::HasErrors(chart));
  std::vector<uint8_t> bytes = chartfile::ChartRecords(chart);
  // Four rows and the end record, each 4 bytes of time and 20 lane bytes.
  ASSERT_EQ(bytes.size(), 24u * 5);
  // -600 is 0xFFFFFDA8, stored lowest byte first; the 1 after it is lane 0, up.
  EXPECT_EQ(std::vector<uint8_t>(bytes.begin(), bytes.begin() + 5),
            (std::vector<uint8_t>{0xA8, 0xFD, 0xFF, 0xFF, 1}));
  EXPECT_EQ(std::vector<uint8_t>(bytes.end() - 24, bytes.end()), std::vector<uint8_t>(24, 0));
  Chart back;
  ASSERT_TRUE(chartfile::ReadChartRecords(bytes, &back));
  EXPECT_TRUE(back.findings.empty());
  const std::string dump = chartfile::DumpChart(back);
  EXPECT_EQ(dump, "@-600 up\n@-300 a\n@70000 down 12\n@1234567 right w\n");
  // The dump is itself a chart text, and compiling it must give the same bytes again.
  EXPECT_EQ(chartfile::ChartRecords(Parsed(dump)), bytes);
}

TEST(ChartRecords, DamagedFilesAreReported) {
  struct Case {
    const char* what;
    std::vector<uint8_t> bytes;
    size_t rows;
    std::vector<std::string> findings;
  };
  std::vector<uint8_t> cut = Joined({ChartRecord(50, {{0, 1}}), ChartRecord(80, {{1, 1}})});
  // The first record stays whole; the second keeps its time and six of its lane bytes.
  cut.resize(24 + 10);
  // A finding about something absent carries the number the next record would have: one row
  // without an end gives 2, an empty file gives 1. Bytes after an end in record 2 are reported at
  // 3. A record of time 0 ends the chart even with a lane set, so it gives no row.
  const std::vector<Case> cases = {
      {"no end record", Joined({ChartRecord(50, {{0, 1}})}), 1, {"2:warning"}},
      {"record cut short", cut, 1, {"2:error"}},
      {"bytes after the end", Joined({ChartRecord(50, {{0, 1}}), ChartRecord(0, {}), ChartRecord(60, {})}), 1, {"3:warning"}},
      {"lane byte 2 and 255 count as clear", Joined({ChartRecord(50, {{0, 1}, {1, 2}, {2, 255}}), ChartRecord(0, {})}), 1,
       {"1:warning", "1:warning"}},
      {"end record with lanes", Joined({ChartRecord(0, {{3, 1}})}), 0, {"1:warning"}},
      {"empty file", {}, 0, {"1:warning"}},
  };
  for (const Case& c : cases) {
    Chart chart;
    // The result is not looked at, since the table mixes warnings and errors; rows read before the
    // damage must still be there.
    chartfile::ReadChartRecords(c.bytes, &chart);
    EXPECT_EQ(chart.rows.size(), c.rows) << c.what;
    EXPECT_EQ(Lines(chart), c.findings) << c.what;
  }
  // Lint on records numbers rows by record: the third record repeats the second's time, and the
  // fourth has no lane set at all (only a byte of 2), a row that can never be hit or missed.
  Chart chart;
  chartfile::ReadChartRecords(Joined({ChartRecord(50, {{0, 1}}), ChartRecord(80, {{1, 1}}), ChartRecord(80, {{2, 1}}),
                                    ChartRecord(120, {{3, 2}}), ChartRecord(0, {})}),
                              &chart);
  chartfile::LintChart(&chart);
  // The order is that of the two passes, not of the records: the reader's warning about the byte
  // of 2 comes first, then what lint adds.
  EXPECT_EQ(Lines(chart), (std::vector<std::string>{"4:warning", "3:error", "4:error"}));
}

}  // namespace
