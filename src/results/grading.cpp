#include "results/grading.h"

#include "core/game_state.h"

namespace {
// Tried from the top; the first share the points reach gives the grade.
struct GradeThreshold {
  double share;
  RankGrade grade;
};
constexpr GradeThreshold kThresholds[] = {{0.9, 8}, {0.85, 7}, {0.8, 6}, {0.75, 5},
                                          {0.7, 4}, {0.6, 3},  {0.5, 2}};

// The grade of E points earned of P possible: 9 when E equals P, else 8-2 by share, 1 below half.
RankGrade GradeForPoints(int32_t earned, int32_t possible) {
  if (earned == possible) return 9;
  const double e = earned;
  const double p = possible;
  for (const GradeThreshold& t : kThresholds)
    if (e >= t.share * p) return t.grade;
  return 1;
}
}  // namespace

void GradePlay() {
  ResultSceneState& r = gameState.result;
  const int32_t earned = gameState.scoreTally.pointsEarned;
  const int32_t possible = gameState.scoreTally.pointsPossible;
  r.shownScore = earned;
  // A perfect play is 9 even when nothing positive was possible; otherwise nothing possible is 0.
  if ((earned == possible && possible != 0) || possible > 0) {
    r.playGrade = GradeForPoints(earned, possible);
    return;
  }
  r.playGrade = 0;
  r.shownScore = 0;
}

void GradeRecord() {
  RecordTable& records = gameState.recordTable;
  const int32_t song = gameState.songSelection.songIndex;
  const int32_t level = gameState.songSelection.level;
  if (song < 0 || song >= kSongCount || level < 1 || level > 2) return;
  records.bestGrade[song][level] =
      GradeForPoints(records.bestScore[song][level], gameState.scoreTally.pointsPossible);
}
