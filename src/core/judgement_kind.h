// What a judged row was: Great or Good by how near its time a key went down, Miss when it flew
// past its target unpressed. The play's last search (PlayState::lastJudgement) is None, Great or
// Good, never Miss: a missed row is counted, not shown.
#pragma once

#include <cstdint>

enum Judgement : int32_t { JudgementNone = 0, JudgementGreat = 1, JudgementGood = 2, JudgementMiss = 3 };
