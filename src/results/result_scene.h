// The result scene: best score, this play's score digit by digit, the grade, Enter leads on. Its
// values are gameState.result.
#pragma once

#include <cstdint>

void ResetResultScene();
void DrawResultBestScore();
int32_t ResultScene();  // 1 in the frame the player leaves
void LoadResultImages();
void DrawResultBody();
