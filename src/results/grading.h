// Rank grading: a grade 0-9 from the share of the possible points earned.
#pragma once

// gameState.result's playGrade and shownScore from the ScoreTally.
void GradePlay();
// bestGrade of the chosen song and level from its new bestScore.
void GradeRecord();
