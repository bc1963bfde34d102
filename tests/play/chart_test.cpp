// Reading a chart file into the chart table.
#include <cstring>

#include "play/chart.h"
#include "core/chart_record.h"
#include "play_fixture.h"
#include "core/game_state.h"

namespace {


// Writes small chart files, runs LoadChart on them and checks the chart table it fills, together
// with the play clock, the cursors and the sprite cells. ChartTest::Load does the writing and
// selecting, and the tests then read the result from the global gameState, which carries over from
// one load to the next within a test. RowIsReset defines a blank row: time and flags 0, lane and
// flight codes -1, positions -99. FirstRowNotReset uses it to show that nothing was written past
// the rows a chart should fill. The last test checks FormatPathSlot on its own.
bool RowIsReset(int row) {
  const ChartTable& chart = gameState.play.chartTable;
  for (uint8_t flag : chart.laneFlags[row])
    if (flag != 0) return false;
  return chart.rowTime[row] == 0 && chart.laneCodes[row][0] == -1 &&
         chart.laneCodes[row][1] == -1 && chart.flightCodes[row][0] == -1 &&
         chart.flightCodes[row][1] == -1 && chart.posX[row] == -99 && chart.posY[row] == -99;
}

// Gives -1 when the rows from `from` to the table's end are all blank, otherwise the first row
// that is not, so a failed check names the row.
int FirstRowNotReset(int from) {
  for (int row = from; row < kChartRows; ++row)
    if (!RowIsReset(row)) return row;
  return -1;
}

class ChartTest : public PlayTest {
 protected:
  // The path is relative, so the working directory must already hold a load folder. The file is
  // written anew on each call, so a test of a missing chart has to call LoadChart itself.
  static int32_t Load(int song, const std::vector<uint8_t>& bytes, int level = 1) {
    WriteBytes("load/score_" + std::to_string(song) + ".sco", bytes);
    gameState.songSelection = {song, level};
    return LoadChart();
  }
};

TEST_F(ChartTest, ReadsRecordsThroughTheEndRecordAndFindsTheTwoLowestLanes) {
  // The first record is spelled out in bytes: A8 FD FF FF is -600, low byte first, and the flags
  // after it set lanes 1, 5 and 9. Only two codes fit, so lane 9 gets none.
  const std::vector<uint8_t> file = Joined({
      {0xA8, 0xFD, 0xFF, 0xFF, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
      ChartRecord(50, {{0, 2}, {3, 255}, {7, 0}}),
      ChartRecord(60, {{12, 1}}),
      ChartRecord(70, {{19, 1}, {2, 1}}),
      ChartRecord(0, {{4, 1}, {6, 1}}),  // the end record: its lanes are read into its row
      ChartRecord(80, {{1, 1}}),         // never read
  });
  EXPECT_EQ(Load(3, file, 2), 0);
  EXPECT_STREQ(gameState.play.chartPaths[3], "load/score_3.sco");
  EXPECT_EQ(gameState.play.playLevel, 2);
  EXPECT_EQ(gameState.play.playClock, -600);
  EXPECT_EQ(gameState.play.spawnCursor, 0);

  struct Expected {
    int32_t time;
    int code0, code1;
  };
  // Row 1 has flags of 2, 255 and 0 and gets no codes: only a flag of 1 counts. Row 3 lists lane
  // 19 before lane 2, yet the lower lane comes first.
  const Expected rows[] = {{-600, 1, 5}, {50, -1, -1}, {60, 12, -1}, {70, 2, 19}, {0, 4, 6}};
  for (int row = 0; row < 5; ++row) {
    SCOPED_TRACE(row);
    EXPECT_EQ(gameState.play.chartTable.rowTime[row], rows[row].time);
    EXPECT_EQ(gameState.play.chartTable.laneCodes[row][0], rows[row].code0);
    EXPECT_EQ(gameState.play.chartTable.laneCodes[row][1], rows[row].code1);
    EXPECT_EQ(gameState.play.chartTable.flightCodes[row][0], -1);
    EXPECT_EQ(gameState.play.chartTable.posX[row], -99);
    // The flags are kept byte for byte, even the 2 and 255 that gave no code. The 4 skips the
    // record's time.
    EXPECT_EQ(std::memcmp(gameState.play.chartTable.laneFlags[row],
                          &file[row * kChartRecordSize + 4], kLaneCount),
              0);
  }
  EXPECT_EQ(FirstRowNotReset(5), -1);
}

TEST_F(ChartTest, ShortFilesKeepWhatWasRead) {
  struct Case {
    const char* name;
    std::vector<uint8_t> bytes;
    int32_t time0;
    int code0, code1;
  };
  std::vector<uint8_t> cutLanes = ChartRecord(100, {{0, 1}, {2, 1}, {5, 1}});
  cutLanes.resize(4 + 3);  // lanes 0-2 only
  // A file's end stops the reading like an end record does, and bytes that were not read count as
  // 0: 05 01 alone gives the time 0x0105.
  const Case cases[] = {
      {"empty file", {}, 0, -1, -1},
      {"empty chart", ChartRecord(0, {{3, 1}}), 0, 3, -1},
      {"no end record", ChartRecord(100, {{2, 1}}), 100, 2, -1},
      {"lanes cut short", cutLanes, 100, 0, 2},
      {"time cut short", {0x05, 0x01}, 0x0105, -1, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Load(0, c.bytes), 0);
    EXPECT_EQ(gameState.play.chartTable.rowTime[0], c.time0);
    EXPECT_EQ(gameState.play.chartTable.laneCodes[0][0], c.code0);
    EXPECT_EQ(gameState.play.chartTable.laneCodes[0][1], c.code1);
    EXPECT_EQ(FirstRowNotReset(1), -1);
  }
}

TEST_F(ChartTest, ASecondChartLeavesNoTraceOfTheFirst) {
  std::vector<ChartRow> first;
  for (int i = 0; i < 30; ++i) first.push_back({-400 + 10 * i, {i % 4, 4 + i % 4}});
  ASSERT_EQ(Load(1, ChartBytes(first)), 0);
  // The first play gets under way: rows spawn, fly and are judged.
  for (int row = 0; row < 30; ++row) PlaceRow(row, kJudgedRowTime, row % 4, 4 + row % 4);
  // Values from the middle of a play, so that the checks below can tell which of them a load
  // resets.
  gameState.play.spawnCursor = 30;
  gameState.play.playClock = 250;
  gameState.play.judgeCursor = 7;

  EXPECT_EQ(Load(2, ChartBytes({{-300, {1}}, {-200, {3}}})), 0);
  EXPECT_EQ(gameState.play.playClock, -600);
  EXPECT_EQ(gameState.play.spawnCursor, 0);
  EXPECT_EQ(gameState.play.judgeCursor, 7);  // the play's end clears it, not the load
  // Both rows had a second lane in the first chart and have one now, so -1 shows that the old code
  // was cleared.
  for (int row = 0; row < 2; ++row) {
    SCOPED_TRACE(row);
    EXPECT_EQ(gameState.play.chartTable.laneCodes[row][1], -1);
    EXPECT_EQ(gameState.play.chartTable.flightCodes[row][0], -1);
    EXPECT_EQ(gameState.play.chartTable.flightCodes[row][1], -1);
    EXPECT_EQ(gameState.play.chartTable.posX[row], -99);
  }
  EXPECT_EQ(gameState.play.chartTable.rowTime[1], -200);
  EXPECT_TRUE(RowIsReset(2));  // the new end record
  EXPECT_EQ(FirstRowNotReset(3), -1);
}

TEST_F(ChartTest, AMissingChartLeavesTheTableResetAndStillLoadsTheSprites) {
  ASSERT_EQ(Load(4, ChartBytes({{-300, {1, 2}}})), 0);
  std::remove("load/score_4.sco");
  // Selects the song by hand, since Load would write the removed file again.
  gameState.songSelection = {4, 1};
  EXPECT_EQ(LoadChart(), -1);
  EXPECT_EQ(FirstRowNotReset(0), -1);
  EXPECT_EQ(gameState.play.playClock, -600);
  EXPECT_NE(gameState.play.ballCells[1], -1);
  EXPECT_NE(gameState.play.holeCells[2], -1);
}

TEST_F(ChartTest, SpriteSheetsLoadOnceAndServeEveryLaterPlay) {
  CallCapture calls;
  ASSERT_EQ(Load(0, ChartBytes({})), 0);
  const std::vector<std::string> loads = calls.Log().LinesNamed("LoadImageGrid");
  ASSERT_EQ(loads.size(), 2u);
  // rfind from position 0 compares only the start of the line; whatever the log adds after these
  // arguments is ignored.
  EXPECT_EQ(loads[0].rfind("LoadImageGrid \"load/ball.png\" 3 3 1 14 14", 0), 0u) << loads[0];
  EXPECT_EQ(loads[1].rfind("LoadImageGrid \"load/hole.png\" 3 3 1 50 50", 0), 0u) << loads[1];
  const int ball = gameState.play.ballCells[1], hole = gameState.play.holeCells[0];

  ASSERT_EQ(Load(0, ChartBytes({})), 0);
  EXPECT_EQ(calls.Log().LinesNamed("LoadImageGrid").size(), 2u);
  EXPECT_EQ(gameState.play.ballCells[1], ball);
  EXPECT_EQ(gameState.play.holeCells[0], hole);
}

TEST_F(ChartTest, ASheetThatFailedIsTriedAgainNextPlay) {
  std::remove("load/hole.png");
  ASSERT_EQ(Load(0, ChartBytes({})), 0);
  EXPECT_EQ(gameState.play.holeCells[0], -1);
  WriteSolidPicture(".", kHolePicture, 0xFF0000FF);
  // Capturing starts after the failed load, so the one call counted is the retry of the hole
  // sheet; the ball sheet is not loaded again.
  CallCapture calls;
  ASSERT_EQ(Load(0, ChartBytes({})), 0);
  EXPECT_EQ(calls.Log().LinesNamed("LoadImageGrid").size(), 1u);
  EXPECT_NE(gameState.play.holeCells[0], -1);
}

TEST_F(ChartTest, AChartWithoutAnEndRecordStopsAtTheLastRowOfTheTable) {
  // Row r gets time r + 1, so no record has the time 0 that would end the chart. Row 999 thus
  // holds time 1000 and lane 999 % 8 = 7.
  std::vector<uint8_t> file = ChartRecord(1, {{0, 1}});  // row 0: lane 0 alone
  for (int i = 1; i < kChartRows; ++i) {
    const auto record = ChartRecord(1 + i, {{i % 8, 1}});
    file.insert(file.end(), record.begin(), record.end());
  }
  // Records beyond the table, with bytes that would show up in row 0 if written past row 999.
  for (int i = 0; i < 5; ++i) {
    const auto record = ChartRecord(0x01010101, {{0, 1}, {1, 1}, {2, 1}, {3, 1}});
    file.insert(file.end(), record.begin(), record.end());
  }
  EXPECT_EQ(Load(0, file), 0);
  EXPECT_EQ(gameState.play.chartTable.rowTime[999], 1000);
  EXPECT_EQ(gameState.play.chartTable.laneCodes[999][0], 999 % 8);
  EXPECT_EQ(gameState.play.chartTable.rowTime[0], 1);
  EXPECT_EQ(gameState.play.chartTable.laneCodes[0][0], 0);
  EXPECT_EQ(gameState.play.chartTable.laneCodes[0][1], -1);
  for (int lane = 1; lane < kLaneCount; ++lane)
    EXPECT_EQ(gameState.play.chartTable.laneFlags[0][lane], 0);
}

TEST(FormatPathSlotTest, StaysInsideItsFiftyCharacters) {
  // Ten bytes more than the slot's fifty, filled with '#' so that a write past the slot shows.
  char buffer[60];
  std::memset(buffer, '#', sizeof buffer);
  const std::string longName(80, 'x');
  FormatPathSlot(buffer, "load/%s", longName.c_str());
  // 49 characters and the terminator fill the fifty bytes exactly.
  EXPECT_EQ(std::strlen(buffer), 49u);
  for (int i = 50; i < 60; ++i) EXPECT_EQ(buffer[i], '#');
  FormatPathSlot(buffer, "load/score_%d.sco", 4);
  EXPECT_STREQ(buffer, "load/score_4.sco");
}

}  // namespace
