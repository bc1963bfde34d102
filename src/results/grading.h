// Rank grading: a grade 0-9 from the share of the possible points earned.
#pragma once

#include <cstdint>

#include "core/game_state.h"

// The grade of E points earned of P possible: 9 when E equals P, else 8-2 by share, 1 below half.
RankGrade GradeForPoints(int32_t earned, int32_t possible);

void GradePlay();    // gameState.result's playGrade and shownScore, from the ScoreTally
void GradeRecord();  // bestGrade of the chosen song and level from its new bestScore
