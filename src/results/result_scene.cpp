#include "results/result_scene.h"

#include "platform/kit.h"
#include "results/grading.h"
#include "core/image_cells.h"
#include "results/record_file.h"
#include "core/shared_state.h"

ResultSceneState resultSceneState;

namespace {
constexpr int kEnterScanCode = 28;
constexpr int kRevealFrame = 270;  // the grade shows once resultFrame is past this
constexpr int kLeaveFrame = 330;   // Enter is honoured once resultFrame is past this

// Digit k of the row at x = 500 - 50k; shownPlaces limits the row to its lowest places.
void DrawDigitRow(int32_t value, int y, const int32_t (&digits)[10], int shownPlaces) {
  for (int place = 0; place < kDigitRowLength && place < shownPlaces; ++place) {
    const int32_t digit = DigitAtPlace(value, place);
    if (digit >= 0) DrawImage(500 - 50 * place, y, digits[digit], 1);
  }
}
}  // namespace

void ResetResultSceneState() {
  resultSceneState.resultState = 0;
  resultSceneState.resultFrame = 0;
  for (int32_t& handle : resultSceneState.scoreDigits) handle = -1;
  for (int32_t& handle : resultSceneState.gradeImages) handle = -1;
  for (int32_t& handle : resultSceneState.resultLabels) handle = -1;
  playGrade = 0;
  shownScore = 0;
}

void DrawResultBestScore() {
  const int32_t song = songSelection.songIndex;
  const int32_t level = songSelection.level;
  if (song < 0 || song >= kSongCount || level < 1 || level > 2) return;
  DrawDigitRow(recordTable.bestScore[song][level], 50, bestDigits, kDigitRowLength);
}

void LoadResultImages() {
  ResultSceneState& s = resultSceneState;
  LoadImageGrid("load/number.png", 10, 10, 1, 50, 50, s.scoreDigits, 0);
  LoadImageGrid("load/rank.png", 10, 10, 1, 40, 40, s.gradeImages, 0);
  LoadImageGrid("load/system1.png", 3, 1, 3, 150, 40, s.resultLabels, 0);
}

void DrawResultBody() {
  const ResultSceneState& s = resultSceneState;
  DrawImage(10, 45, s.resultLabels[0], 1);
  DrawImage(10, 215, s.resultLabels[1], 1);
  DrawImage(10, 315, s.resultLabels[2], 1);
  // One more place every 30 frames: the units once resultFrame passes 30, the tens past 60, ...
  const int revealedPlaces = s.resultFrame > 0 ? (s.resultFrame - 1) / 30 : 0;
  DrawDigitRow(shownScore, 220, s.scoreDigits, revealedPlaces);
}

int32_t ResultScene() {
  ResultSceneState& s = resultSceneState;
  if (s.resultState == 0) {
    LoadResultImages();
    GradePlay();
    s.resultState = 2;
  } else if (s.resultState == 1) {
    GradePlay();
    s.resultState = 2;
  }
  if (s.resultState == 2 && s.resultFrame > kRevealFrame) s.resultState = 3;
  DrawResultBody();
  if (s.resultState == 3) {
    DrawImageStretched(380, 320, 460, 400, CellOrNone(s.gradeImages, 10, playGrade), 1);
    if (s.resultFrame > kLeaveFrame && IsKeyDown(kEnterScanCode) != 0) {
      s.resultFrame = 0;
      shownScore = 0;
      s.resultState = 1;
      return 1;
    }
  }
  ++s.resultFrame;
  return 0;
}
