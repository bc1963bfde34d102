// Judging presses and misses, the hit effect and the target discs.
#include "play/judgement.h"

#include "platform/headless_host.h"
#include "play/chart.h"
#include "play_fixture.h"
#include "core/game_state.h"

namespace {

constexpr int32_t T = 200;

class JudgementTest : public PlayTest {
 protected:
  void SetUp() override {
    PlayTest::SetUp();
    gameState.songSelection = {0, 1};
    LoadChart();  // the sprite sheets; the chart itself is missing
    ArmKeys();
  }
  // One judgement with exactly these keys held, at play clock `clock`.
  static Judgement PressAt(int32_t clock, std::initializer_list<int> keys, int level) {
    gameState.play.playLevel = level;
    gameState.play.playClock = clock;
    Hold(keys);
    return JudgeNotes();
  }
};

TEST_F(JudgementTest, WindowsOfBothLevelsAtTheirEdges) {
  struct Case {
    int level, code, key;
    int d;  // row time minus play clock
    Judgement expected;
    int direction;  // pressedDirection after a hit
  };
  const Case cases[] = {
      // level 1, a left note
      {1, 2, kLeft, 0, JudgementGreat, 2},   {1, 2, kLeft, 8, JudgementGreat, 2},
      {1, 2, kLeft, -8, JudgementGreat, 2},  {1, 2, kLeft, 9, JudgementGood, 2},
      {1, 2, kLeft, -9, JudgementGood, 2},   {1, 2, kLeft, 15, JudgementGood, 2},
      {1, 2, kLeft, -15, JudgementGood, 2},  {1, 2, kLeft, 16, JudgementNone, 0},
      {1, 2, kLeft, -16, JudgementNone, 0},  {1, 2, kRight, 0, JudgementNone, 0},
      // level 1 plays the second key set's notes on the arrows; W, S, A and D do nothing
      {1, 6, kLeft, 0, JudgementGreat, 2},   {1, 6, kLeft, 12, JudgementGood, 2},
      {1, 6, kA, 0, JudgementNone, 0},       {1, 4, kUp, -3, JudgementGreat, 0},
      {1, 2, kA, 0, JudgementNone, 0},
      // level 2, the second key set
      {2, 6, kA, -6, JudgementGreat, 6},     {2, 6, kA, 6, JudgementGreat, 6},
      {2, 6, kA, -7, JudgementGood, 6},      {2, 6, kA, 7, JudgementGood, 6},
      {2, 6, kA, -12, JudgementGood, 6},     {2, 6, kA, 12, JudgementGood, 6},
      {2, 6, kA, -13, JudgementNone, 0},     {2, 6, kA, 13, JudgementNone, 0},
      {2, 6, kLeft, 0, JudgementNone, 0},    {2, 2, kA, 0, JudgementNone, 0},
      {2, 2, kLeft, 0, JudgementGreat, 2},   {2, 7, kD, 0, JudgementGreat, 7},
      // Enter alone searches and matches nothing
      {1, 2, kEnter, 0, JudgementNone, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "level " << c.level << " code " << c.code << " key "
                                      << c.key << " d " << c.d);
    ResetChartTable();
    gameState.scoreTally = {0, 0};
    gameState.play.pressedDirection = 0;
    ArmKeys();
    PlaceRow(0, T, c.code);
    EXPECT_EQ(PressAt(T - c.d, {c.key}, c.level), c.expected);
    const bool hit = c.expected != JudgementNone;
    EXPECT_EQ(gameState.play.judgeCursor, hit ? 1 : 0);
    EXPECT_EQ(gameState.play.greatCount, c.expected == JudgementGreat ? 1 : 0);
    EXPECT_EQ(gameState.play.goodCount, c.expected == JudgementGood ? 1 : 0);
    EXPECT_EQ(gameState.scoreTally.pointsPossible, hit ? 500 : 0);
    EXPECT_EQ(gameState.scoreTally.pointsEarned, 0);  // earned in the effect's first frame
    EXPECT_EQ(gameState.play.chartTable.rowTime[0], hit ? -601 : T);
    EXPECT_EQ(gameState.play.chartTable.posX[0], hit ? -99 : 240);
    EXPECT_EQ(gameState.play.pressedDirection, c.direction);
  }
}

TEST_F(JudgementTest, TheRowDueLatestIsTriedFirst) {
  for (int level : {1, 2}) {
    SCOPED_TRACE(level);
    ResetChartTable();
    ArmKeys();
    PlaceRow(0, T - 5, 2);
    PlaceRow(1, T + 10, 2);
    EXPECT_EQ(PressAt(T, {kLeft}, level), JudgementGood);
    EXPECT_EQ(gameState.play.chartTable.rowTime[1], -601);
    EXPECT_EQ(gameState.play.chartTable.rowTime[0], T - 5);
    EXPECT_EQ(gameState.play.judgeCursor, 1);
  }
}

TEST_F(JudgementTest, APressThatFitsNoLaterRowFallsToAnEarlierOne) {
  PlaceRow(0, T - 5, 2);
  PlaceRow(1, T + 3, 3);  // right: passed over
  EXPECT_EQ(PressAt(T, {kLeft}, 1), JudgementGreat);
  EXPECT_EQ(gameState.play.chartTable.rowTime[0], -601);
  EXPECT_EQ(gameState.play.chartTable.rowTime[1], T + 3);
}

TEST_F(JudgementTest, OnePressJudgesOneRow) {
  // Two rows of one time (the spawner would never show the second, but the search must not
  // take both), then a two-note row judged once by either of its keys.
  PlaceRow(0, T, 2);
  PlaceRow(1, T, 2);
  EXPECT_EQ(PressAt(T, {kLeft}, 1), JudgementGreat);
  EXPECT_EQ(gameState.play.chartTable.rowTime[0], -601);
  EXPECT_EQ(gameState.play.chartTable.rowTime[1], T);
  EXPECT_EQ(gameState.play.judgeCursor, 1);

  for (int key : {kUp, kLeft}) {
    ResetChartTable();
    ArmKeys();
    PlaceRow(0, T, 0, 2);
    EXPECT_EQ(PressAt(T, {key}, 1), JudgementGreat);
    EXPECT_EQ(gameState.play.judgeCursor, 1);
    EXPECT_EQ(gameState.play.greatCount, 1);
  }
}

TEST_F(JudgementTest, ARowIsJudgedByItsFlightCodesAndItsLaneCodes) {
  PlaceRow(0, T, 2);
  gameState.play.chartTable.flightCodes[0][0] = -1;  // not spawned, or gone from the field
  EXPECT_EQ(PressAt(T, {kLeft}, 1), JudgementNone);
  ArmKeys();
  PlaceRow(0, T, 12, -1);  // a lane without a direction
  EXPECT_EQ(PressAt(T + 1, {kLeft, kUp, kDown, kRight}, 1), JudgementNone);
}

TEST_F(JudgementTest, AMissedRowIsCountedAt473Or7AndFliesOn) {
  struct Case {
    int x, y;
    bool missed;
  };
  const Case cases[] = {{473, 240, true}, {7, 240, true},   {240, 7, true},  {240, 473, true},
                        {474, 240, false}, {6, 240, false}, {240, 240, false}, {-99, -99, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.x << "," << c.y);
    ResetChartTable();
    gameState.scoreTally = {0, 0};
    PlaceRow(0, T, 2);
    gameState.play.chartTable.posX[0] = c.x;
    gameState.play.chartTable.posY[0] = c.y;
    EXPECT_EQ(PressAt(T + 43, {}, 1), JudgementNone);
    EXPECT_EQ(gameState.play.missCount, c.missed ? 1 : 0);
    EXPECT_EQ(gameState.play.judgeCursor, c.missed ? 1 : 0);
    EXPECT_EQ(gameState.scoreTally.pointsPossible, c.missed ? 500 : 0);
    EXPECT_EQ(gameState.play.chartTable.posX[0], c.x);
    EXPECT_EQ(gameState.play.chartTable.rowTime[0], T);
  }
}

TEST_F(JudgementTest, MissesAreLookedForAroundTheJudgeCursorAndAfterAFruitlessPress) {
  gameState.play.judgeCursor = 30;
  PlaceRow(5, T, 2);  // judgeCursor - 25: inside
  gameState.play.chartTable.posX[5] = 7;
  PlaceRow(55, T, 3);  // judgeCursor + 25: outside
  gameState.play.chartTable.posX[55] = 473;
  EXPECT_EQ(PressAt(T + 43, {kEnter}, 1), JudgementNone);
  EXPECT_EQ(gameState.play.missCount, 1);
  EXPECT_EQ(gameState.play.judgeCursor, 31);
  // Now row 55 is inside; 5 is still at 7, and is found first again.
  EXPECT_EQ(PressAt(T + 43, {}, 1), JudgementNone);
  EXPECT_EQ(gameState.play.missCount, 2);
}

TEST_F(JudgementTest, TheSearchStaysInsideTheTable) {
  PlaceRow(0, T, 1);
  gameState.play.judgeCursor = 0;  // rows -25 to -1 are skipped
  EXPECT_EQ(PressAt(T, {kDown}, 1), JudgementGreat);
  ArmKeys();
  PlaceRow(999, T + 100, 3);
  gameState.play.judgeCursor = 990;  // rows 1000 to 1015 are skipped
  gameState.play.chartTable.posX[999] = 473;
  EXPECT_EQ(PressAt(T + 100, {kRight}, 1), JudgementGreat);
  EXPECT_EQ(PressAt(T + 143, {}, 1), JudgementNone);
  EXPECT_EQ(gameState.play.missCount, 0);
}

// RunJudgementStep over several frames: the clock and keys of each frame, and what it shows.
class EffectTest : public JudgementTest {
 protected:
  void Frame(std::initializer_list<int> keys) {
    Hold(keys);
    RunJudgementStep();
    ++gameState.play.playClock;
  }
};

TEST_F(EffectTest, AHitShowsFiveFramesOfEffectInWhichNoKeyIsLookedAt) {
  gameState.play.playLevel = 2;
  PlaceRow(0, T, 6);  // A
  PlaceRow(1, T + 20, 1);  // down
  gameState.play.playClock = T + 6;  // A pressed 6 late: Great
  CallCapture calls;
  Frame({kA});
  EXPECT_EQ(gameState.play.lastJudgement, JudgementGreat);
  EXPECT_EQ(gameState.play.effectTimer, 4);
  EXPECT_EQ(gameState.scoreTally.pointsEarned, 500);
  // During the effect: A let go and pressed again, Down held from the first effect frame.
  Frame({kDown});
  Frame({kDown, kA});
  Frame({kDown});
  Frame({kDown, kA});
  EXPECT_EQ(gameState.play.effectTimer, 0);
  EXPECT_EQ(gameState.play.greatCount, 1);
  EXPECT_EQ(gameState.scoreTally.pointsEarned, 500);
  EXPECT_EQ(gameState.playKeys.pressedBits, uint32_t(KeyBitA));  // not updated since the hit
  const std::string effect = "DrawImageRotated 50 240 1 0.017444444444444446 img:load/hole.png#2 1 0";
  EXPECT_EQ(calls.Log().LinesNamed("DrawImageRotated"), std::vector<std::string>(5, effect));
  EXPECT_EQ(calls.Log().LinesNamed("DrawCircleShape").size(), 5u * 8);

  // The first frame after the effect sees Down, held since the effect, at this frame's clock;
  // A, pressed again within the effect and still held, was never seen released.
  EXPECT_EQ(gameState.play.playClock, T + 11);
  CallCapture after;
  Frame({kDown, kA});
  EXPECT_EQ(gameState.playKeys.pressedBits, uint32_t(KeyBitDown));
  EXPECT_EQ(gameState.play.lastJudgement, JudgementGood);  // d = 20 - 11
  EXPECT_EQ(gameState.scoreTally.pointsEarned, 500 + 301);
  EXPECT_EQ(gameState.scoreTally.pointsPossible, 1000);
  EXPECT_EQ(after.Log().LinesNamed("DrawImageRotated"),
            std::vector<std::string>{
                "DrawImageRotated 240 430 1 0.017444444444444446 img:load/hole.png#0 1 0"});
}

TEST_F(EffectTest, TheEffectComesFirstThenTheDiscs) {
  gameState.play.playLevel = 1;
  PlaceRow(0, T, 4);  // up, played on the Up arrow on level 1
  gameState.play.playClock = T;
  CallCapture calls;
  Frame({kUp});
  const std::vector<std::string> expected = {
      "DrawImageRotated 240 50 1 0.017444444444444446 img:load/hole.png#1 1 0",
      "DrawCircleShape 50 240 21 #000000 1 1",
      "DrawCircleShape 430 240 21 #000000 1 1",
      "DrawCircleShape 240 50 21 #000000 1 1",
      "DrawCircleShape 240 430 21 #000000 1 1",
      "DrawCircleShape 50 240 11 #FFFFFF 1 1",
      "DrawCircleShape 430 240 11 #FFFFFF 1 1",
      "DrawCircleShape 240 50 11 #FFFFFF 1 1",
      "DrawCircleShape 240 430 11 #FFFFFF 1 1",
  };
  EXPECT_EQ(calls.Log().Lines(), expected);
}

TEST_F(EffectTest, AllGreatEarnsEveryPointAndAllGoodThreeFifths) {
  for (bool late : {false, true}) {
    SCOPED_TRACE(late ? "all Good" : "all Great");
    ResetChartTable();
    gameState.scoreTally = {0, 0};
    gameState.play.playLevel = 1;
    for (int row = 0; row < 4; ++row) PlaceRow(row, 100 + 30 * row, row);
    const int keys[] = {kUp, kDown, kLeft, kRight};
    for (gameState.play.playClock = 90; gameState.play.playClock < 220;) {
      const int row = (gameState.play.playClock - 90) / 30;
      const int due = 100 + 30 * row + (late ? 12 : 0);
      Frame({gameState.play.playClock == due ? keys[row] : kEnter});
    }
    EXPECT_EQ(gameState.scoreTally.pointsPossible, 2000);
    EXPECT_EQ(gameState.scoreTally.pointsEarned, late ? 4 * 301 : 2000);
  }
}
}  // namespace
