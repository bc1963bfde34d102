// Grading a play and a record, and picking the digit and grade cells the result draws.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "core/game_state.h"
#include "core/image_cells.h"
#include "record_fixture.h"
#include "results/grading.h"

namespace {

// One row for both grading tests: points earned, points possible and the grade expected from them.
struct GradeCase {
  int32_t earned, possible;
  RankGrade grade;
};

TEST(Grading, PlayGradeAtEveryThresholdEdge) {
  // The rows come in pairs, a threshold and one point below it. Of 5000, 4500 is exactly 90 % and
  // gives 8, while 4499 gives 7; grade 9 takes every point, so 4999 stays at 8.
  const GradeCase cases[] = {
      {5000, 5000, 9},
      {4999, 5000, 8},
      {4500, 5000, 8},
      {4499, 5000, 7},
      {4250, 5000, 7},
      {4249, 5000, 6},
      {4000, 5000, 6},
      {3999, 5000, 5},
      {3750, 5000, 5},
      {3749, 5000, 4},
      {3500, 5000, 4},
      {3499, 5000, 3},
      {3000, 5000, 3},
      {2999, 5000, 2},
      {2500, 5000, 2},
      {2499, 5000, 1},
      {0, 5000, 1},
      {9, 10, 8},
      {17, 20, 7},
      {301, 500, 3},
      // One Good instead of a Great: 8 from P = 2000 on, below that the share falls under 90 %.
      {1801, 2000, 8},
      {1301, 1500, 7},
      {500, 500, 9},
      // Nothing possible.
      {0, 0, 0},
      {700, 0, 0},
      {0, -500, 0},
  };
  for (const GradeCase& c : cases) {
    gameState.scoreTally = {c.earned, c.possible};
    // 0 is an expected score in some rows, so -1 shows up a call that leaves the field unwritten.
    gameState.result.shownScore = -1;
    GradePlay();
    EXPECT_EQ(gameState.result.playGrade, c.grade) << c.earned << " of " << c.possible;
    // With nothing possible the shown score is 0 whatever was earned: 700 of 0 expects 0.
    EXPECT_EQ(gameState.result.shownScore,
              (c.possible > 0 || (c.earned == c.possible && c.possible != 0)) ? c.earned : 0)
        << c.earned << " of " << c.possible;
  }
}

// The two grades part at 0 of 0, which is 0 for a play but 9 for a record.
TEST(Grading, RecordGradeMatchesPlayGradeAndHasNoTestOnPossible) {
  for (const GradeCase& c : std::vector<GradeCase>{
           {4500, 5000, 8}, {4499, 5000, 7}, {301, 500, 3}, {5000, 5000, 9}, {0, 0, 9}}) {
    // Cleared for each row, so that no grade from the row before can pass for this one.
    gameState.recordTable = {};
    Play(3, 2, c.earned, c.possible);
    gameState.recordTable.bestScore[3][2] = c.earned;
    GradeRecord();
    EXPECT_EQ(gameState.recordTable.bestGrade[3][2], c.grade) << c.earned << " of " << c.possible;
    // The same song's other level must stay ungraded.
    EXPECT_EQ(gameState.recordTable.bestGrade[3][1], 0);
  }
}

// Place 0 is the units digit, and -1 means nothing to draw: 0 still shows one digit, but places
// past the leading digit stay blank.
TEST(ImageCells, DigitPlacesAndCellsStayInsideTheTenCells) {
  EXPECT_EQ(DigitAtPlace(0, 0), 0);
  EXPECT_EQ(DigitAtPlace(0, 1), -1);
  EXPECT_EQ(DigitAtPlace(123456, 0), 6);
  EXPECT_EQ(DigitAtPlace(123456, 5), 1);
  EXPECT_EQ(DigitAtPlace(123456, 6), -1);
  EXPECT_EQ(DigitAtPlace(1000000, 6), 1);
  EXPECT_EQ(DigitAtPlace(1000000, 0), 0);
  EXPECT_EQ(DigitAtPlace(12345678, 6), 2);  // only the last seven digits show
  EXPECT_EQ(DigitAtPlace(12345678, 7), -1);
  EXPECT_EQ(DigitAtPlace(2147483647, 6), 7);
  for (int place = 0; place < 7; ++place) EXPECT_EQ(DigitAtPlace(-5, place), -1);
  const int32_t cells[10] = {10, 11, 12, 13, 14, 15, 16, 17, 18, 19};
  // The cells hold 10 to 19, so an index returned in place of its cell would fail here.
  EXPECT_EQ(CellOrNone(cells, 10, 0), 10);
  EXPECT_EQ(CellOrNone(cells, 10, 9), 19);
  EXPECT_EQ(CellOrNone(cells, 10, 10), -1);
  EXPECT_EQ(CellOrNone(cells, 10, -1), -1);
}

}  // namespace
