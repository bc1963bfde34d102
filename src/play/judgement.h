// Hit judgement and scoring: Great, Good or Miss by the distance in frames to a row's time.
#pragma once

#include <cstdint>

#include "shell/key_press.h"

enum Judgement : int32_t { JudgementNone = 0, JudgementGreat = 1, JudgementGood = 2 };

// The play's own key record, updated only by JudgeNotes.
extern KeyPressState playKeys;

// Once a play frame: judgement unless the hit effect runs, the effect, the eight target discs.
void RunJudgementStep();
Judgement JudgeNotes();
bool MatchPressedDirection(int row);  // sets pressedDirection on a match
void DrawGreatEffect();
void DrawGoodEffect();
