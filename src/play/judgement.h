// Hit judgement and scoring: Great, Good or Miss by the distance in frames to a row's time.
#pragma once

#include "core/judgement_kind.h"

// Widest abs(row time - play clock) judged Great and Good, by level 1-2 (index 0 unused).
constexpr int kGreatWindow[3] = {0, 8, 6};
constexpr int kGoodWindow[3] = {0, 15, 12};
// The judgement looks at rows this far either side of judgeCursor.
constexpr int kSearchRows = 25;

// Once a play frame: judgement unless the hit effect runs, the effect, the eight target discs.
void RunJudgementStep();
// Updates gameState.playKeys; judges the row a key went down for, or else counts a missed row.
Judgement JudgeNotes();
