// The result scene: best score, this play's score digit by digit, the grade, Enter leads on.
#pragma once

#include <cstdint>

struct ResultSceneState {
  int32_t resultState;  // 0 before the first visit, 1 between visits, 2 revealing, 3 graded
  int32_t resultFrame;  // frames since this visit began
  int32_t scoreDigits[10];
  int32_t gradeImages[10];
  int32_t resultLabels[3];
};
extern ResultSceneState resultSceneState;

void ResetResultSceneState();
void DrawResultBestScore();
int32_t ResultScene();  // 1 in the frame the player leaves
void LoadResultImages();
void DrawResultBody();
