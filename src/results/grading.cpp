#include "results/grading.h"

#include "core/shared_state.h"

RankGrade playGrade;
int32_t shownScore;

namespace {
// Tried from the top; the first share the points reach gives the grade.
struct GradeThreshold {
  double share;
  RankGrade grade;
};
constexpr GradeThreshold kThresholds[] = {{0.9, 8}, {0.85, 7}, {0.8, 6}, {0.75, 5},
                                          {0.7, 4}, {0.6, 3},  {0.5, 2}};
}  // namespace

RankGrade GradeForPoints(int32_t earned, int32_t possible) {
  if (earned == possible) return 9;
  const double e = earned;
  const double p = possible;
  for (const GradeThreshold& t : kThresholds)
    if (e >= t.share * p) return t.grade;
  return 1;
}

void GradePlay() {
  const int32_t earned = scoreTally.pointsEarned;
  const int32_t possible = scoreTally.pointsPossible;
  shownScore = earned;
  // A perfect play is 9 even when nothing positive was possible; otherwise nothing possible is 0.
  if ((earned == possible && possible != 0) || possible > 0) {
    playGrade = GradeForPoints(earned, possible);
    return;
  }
  playGrade = 0;
  shownScore = 0;
}

void GradeRecord() {
  const int32_t song = songSelection.songIndex;
  const int32_t level = songSelection.level;
  if (song < 0 || song >= kSongCount || level < 1 || level > 2) return;
  recordTable.bestGrade[song][level] =
      GradeForPoints(recordTable.bestScore[song][level], scoreTally.pointsPossible);
}
