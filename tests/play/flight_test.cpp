// Rows spawning at the centre and their notes flying to the targets.
#include "play/flight.h"

#include <map>

#include "play/chart.h"
#include "play_fixture.h"

namespace {

class FlightTest : public PlayTest {
 protected:
  // The base SetUp has to come first: it enters the game folder and resets the program's state,
  // which would undo a song selection made earlier. LoadChart fails here, but it leaves a reset
  // table for SetRow to fill.
  void SetUp() override {
    PlayTest::SetUp();
    gameState.songSelection = {0, 1};
    LoadChart();  // the sprite sheets; the chart itself is missing
  }
  // A row as LoadChart leaves it: time and lane flags (the flight codes come at spawn).
  static void SetRow(int row, int32_t time, std::initializer_list<int> lanes) {
    // Flags are only added, never cleared, so a row used twice needs ResetChartTable in between.
    gameState.play.chartTable.rowTime[row] = time;
    for (int lane : lanes) gameState.play.chartTable.laneFlags[row][lane] = 1;
  }
  // Frames from `from` to `to` as the play runs them, without the judgement.
  static void Fly(int32_t from, int32_t to, const std::function<void()>& afterFrame = nullptr) {
    // Both ends are included and the clock is left at `to` + 1, so a call that carries on the
    // flight starts there. The callback still sees the clock of the frame just run.
    for (gameState.play.playClock = from; gameState.play.playClock <= to;) {
      SpawnDueRow();
      MoveAndDrawNotes();
      if (afterFrame) afterFrame();
      ++gameState.play.playClock;
    }
  }
};

TEST_F(FlightTest, RowsSpawnOnlyOnTheFrameExactly190BeforeTheirTimeAndInOrder) {
  struct Case {
    const char* name;
    std::vector<int32_t> times;                 // rows before the end record
    std::map<int, int32_t> spawnClockOfRow;     // every row that spawns
  };
  // A row's spawn clock is its time minus 190: -410 gives -600, the first frame, while -411 would
  // need -601. Two rows of time 50 both need -140, but a frame spawns one row; at -139 the second
  // has missed its only frame and blocks the cursor for good. The end record has time 0, so it
  // spawns at -190 if the cursor has reached it by then.
  const Case cases[] = {
      {"first row at -410 spawns on the first frame", {-410, 100}, {{0, -600}, {1, -90}}},
      {"a first row below -410 holds back every row", {-411, 100}, {}},
      {"a row of the same time never spawns, nor any after it", {50, 50, 200}, {{0, -140}}},
      {"nor does an earlier one", {50, 40, 200}, {{0, -140}}},
      {"the empty chart spawns its end record", {}, {{0, -190}}},
      {"all rows before the music: the end record spawns too", {-400, -300}, {{0, -590}, {1, -490}, {2, -190}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // This has to take spawnCursor back to 0 as well, or the rows of the case before would be
    // recorded as spawned.
    ResetChartTable();
    for (size_t row = 0; row < c.times.size(); ++row) SetRow(int(row), c.times[row], {int(row) % 4});
    std::map<int, int32_t> spawned;
    int cursor = 0;
    Fly(-600, 1000, [&] {
      for (; cursor < gameState.play.spawnCursor; ++cursor)
        spawned[cursor] = gameState.play.playClock;
    });
    EXPECT_EQ(spawned, c.spawnClockOfRow);
  }
}

TEST_F(FlightTest, SpawnedRowsStartAtTheCentreWithTheirTwoLowestLanes) {
  SetRow(0, -400, {12, 1, 5, 9});
  // -400 - 190. The notes are not moved in this test, so the position is still the exact centre.
  gameState.play.playClock = -590;
  SpawnDueRow();
  EXPECT_EQ(gameState.play.spawnCursor, 1);
  EXPECT_EQ(gameState.play.chartTable.posX[0], 240);
  EXPECT_EQ(gameState.play.chartTable.posY[0], 240);
  EXPECT_EQ(gameState.play.chartTable.flightCodes[0][0], 1);
  EXPECT_EQ(gameState.play.chartTable.flightCodes[0][1], 5);
}

TEST_F(FlightTest, EachCodeMovesTheSharedPositionAndDrawsItsOwnNote) {
  struct Case {
    std::initializer_list<int> lanes;
    int x, y;            // after the spawn frame
    int drawsPerFrame;
  };
  // Both codes add their step to the one position of the row: 0 and 4 go up, 1 down, 2 left. So 0
  // and 1 cancel out, while 0 and 4 together give 240 - 2 = 238.
  const Case cases[] = {
      {{0, 2}, 239, 239, 2},  // diagonal
      {{0, 1}, 240, 240, 2},  // stands at the centre
      {{0, 4}, 240, 238, 2},  // twice as fast
      {{2, 9}, 239, 240, 1},  // lane 9 neither moves nor draws
      {{}, 240, 240, 0},
      {{13}, 240, 240, 0},
  };
  gameState.play.playLevel = 2;
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(std::vector<int>(c.lanes)));
    ResetChartTable();
    SetRow(0, 0, c.lanes);
    CallCapture calls;
    Fly(-190, -190);
    EXPECT_EQ(gameState.play.chartTable.posX[0], c.x);
    EXPECT_EQ(gameState.play.chartTable.posY[0], c.y);
    Fly(-189, -180);
    // Clocks -190 to -180 are 11 frames, counting the spawn frame, so a row with two drawn notes
    // logs 22 draws.
    EXPECT_EQ(calls.Log().LinesNamed("DrawImageRotated").size(), size_t(11 * c.drawsPerFrame));
  }
}

TEST_F(FlightTest, ARowWithTwoUpNotesLeavesTheFieldAfter128Frames) {
  SetRow(0, 100, {0, 4});
  // 127 frames at two pixels each end at y = -14, which is still on the field. The next frame
  // would reach -16, so the row is cleared instead.
  Fly(-90, -90 + 126);
  EXPECT_EQ(gameState.play.chartTable.posY[0], 240 - 2 * 127);
  Fly(-90 + 127, -90 + 127);
  EXPECT_EQ(gameState.play.chartTable.posX[0], -99);
  EXPECT_EQ(gameState.play.chartTable.posY[0], -99);
  EXPECT_EQ(gameState.play.chartTable.flightCodes[0][0], -1);
  EXPECT_EQ(gameState.play.chartTable.flightCodes[0][1], -1);
}

TEST_F(FlightTest, ANoteReachesItsTargetOnTimeAndLeavesAt494) {
  constexpr int32_t T = 100;
  SetRow(0, T, {3});  // right
  gameState.play.playLevel = 1;
  std::map<int32_t, int> xAfter;
  CallCapture calls;
  Fly(T - 190, T + 70,
      [&] { xAfter[gameState.play.playClock] = gameState.play.chartTable.posX[0]; });
  // The first step is taken on the spawn frame itself, so after clock c the note has made c - T +
  // 191 steps: x is 241 at T - 190 and 430, the target, at T - 1.
  for (int32_t c = T - 190; c <= T + 63; ++c) ASSERT_EQ(xAfter[c], 240 + c - T + 191) << c;
  EXPECT_EQ(xAfter[T - 1], 430);
  // 473 is the position at which the judgement counts a right note as missed; the note flies on
  // for 21 more frames.
  EXPECT_EQ(xAfter[T + 42], 473);
  EXPECT_EQ(xAfter[T + 63], 494);
  EXPECT_EQ(xAfter[T + 64], -99);
  EXPECT_EQ(gameState.play.chartTable.flightCodes[0][0], -1);
  EXPECT_EQ(gameState.play.chartTable.posY[0], -99);
  const std::vector<std::string> draws = calls.Log().LinesNamed("DrawImageRotated");
  ASSERT_EQ(draws.size(), 254u);  // clocks T-190 to T+63
  EXPECT_EQ(draws.front(), "DrawImageRotated 241 240 1 0.017444444444444446 img:load/ball.png#1 1 0");
  EXPECT_EQ(draws.back(), "DrawImageRotated 494 240 1 0.017444444444444446 img:load/ball.png#1 1 0");
}

TEST_F(FlightTest, TheSecondKeySetHasItsOwnCellOnLevel2Only) {
  struct Case {
    int level, lane;
    const char* draw;
  };
  // Cell 2 appears for lane 5 on level 2; the same lane on level 1, and lane 1 on level 2, use
  // cell 1.
  const Case cases[] = {
      {1, 5, "DrawImageRotated 240 241 1 0.017444444444444446 img:load/ball.png#1 1 0"},
      {2, 5, "DrawImageRotated 240 241 1 0.017444444444444446 img:load/ball.png#2 1 0"},
      {2, 1, "DrawImageRotated 240 241 1 0.017444444444444446 img:load/ball.png#1 1 0"},
      {1, 6, "DrawImageRotated 239 240 1 0.017444444444444446 img:load/ball.png#1 1 0"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.draw);
    ResetChartTable();
    gameState.play.playLevel = c.level;
    SetRow(0, 0, {c.lane});
    CallCapture calls;
    Fly(-190, -190);
    EXPECT_EQ(calls.Log().LinesNamed("DrawImageRotated"), std::vector<std::string>{c.draw});
  }
}

TEST_F(FlightTest, SpawningEndsWithTheTable) {
  // 1000 note rows and no end record: times -410 to 590 without 0, one spawn a frame.
  for (int row = 0; row < kChartRows; ++row) {
    const int32_t time = -410 + row;
    // Rows from 410 on are shifted by one to leave out time 0, so the last row has time 590 and
    // spawns at clock 400.
    SetRow(row, time >= 0 ? time + 1 : time, {row % 4});
  }
  Fly(-600, 500);
  EXPECT_EQ(gameState.play.spawnCursor, kChartRows);
  // Row 999 uses lane 999 % 4 = 3 and has made 101 steps from clock 400 to 500, which puts it at
  // 341.
  EXPECT_EQ(gameState.play.chartTable.posX[999], 240 + 500 - 590 + 191);  // right, and still flying
  Fly(501, 2000);
  EXPECT_EQ(gameState.play.spawnCursor, kChartRows);
}

}  // namespace
