#include "results/result_scene.h"

#include "core/content_manifest.h"
#include "core/image_cells.h"
#include "core/player_settings.h"
#include "platform/kit.h"
#include "results/grading.h"
#include "results/library_result.h"
#include "results/record_file.h"
#include "results/timing_panel.h"

namespace {
constexpr int kRevealFrame = 270;  // the grade shows once resultFrame is past this
constexpr int kLeaveFrame = 330;   // Enter is honoured once resultFrame is past this

static_assert(kMostLibraryPoints < 10000000 && kMostPoints < 10000000,
              "the seven places show every place of any play's points");

// Digit k of the row at x = 500 - 50k; shownPlaces limits the row to its lowest places.
void DrawDigitRow(int32_t value, int y, const int32_t (&digits)[10], int shownPlaces) {
  for (int place = 0; place < kDigitRowLength && place < shownPlaces; ++place) {
    const int32_t digit = DigitAtPlace(value, place);
    if (digit >= 0) DrawImage(500 - 50 * place, y, digits[digit], 1);
  }
}

// The best of the song and level from before this play: the record is updated only on leaving.
// A library chart's is the one its plays held before this one was saved.
void DrawResultBestScore() {
  if (LibraryPlayShown()) {
    DrawDigitRow(gameState.result.libraryBest, 50, gameState.result.bestDigits, kDigitRowLength);
    return;
  }
  const int32_t song = gameState.songSelection.songIndex;
  const int32_t level = gameState.songSelection.level;
  if (song < 0 || song >= kSongCount || level < 1 || level > 2) return;
  DrawDigitRow(gameState.recordTable.bestScore[song][level], 50, gameState.result.bestDigits,
               kDigitRowLength);
}

void LoadResultImages() {
  ResultSceneState& s = gameState.result;
  LoadPictureCells(kDigitPicture, s.scoreDigits);
  LoadPictureCells(kRankPicture, s.gradeImages);
  LoadPictureCells(kResultLabelPicture, s.resultLabels);
}

void DrawResultBody() {
  const ResultSceneState& s = gameState.result;
  DrawImage(10, 45, s.resultLabels[0], 1);
  DrawImage(10, 215, s.resultLabels[1], 1);
  DrawImage(10, 315, s.resultLabels[2], 1);
  // One more place every 30 frames: the units once resultFrame passes 30, the tens past 60, ...
  const int revealedPlaces = s.resultFrame > 0 ? (s.resultFrame - 1) / 30 : 0;
  DrawDigitRow(s.shownScore, 220, s.scoreDigits, revealedPlaces);
}
}  // namespace

void ResetResultScene() {
  ResultSceneState& s = gameState.result;
  s.resultState = ResultStepFirstVisit;
  s.resultFrame = 0;
  for (int32_t& handle : s.scoreDigits) handle = -1;
  for (int32_t& handle : s.gradeImages) handle = -1;
  for (int32_t& handle : s.resultLabels) handle = -1;
  s.playGrade = 0;
  s.shownScore = 0;
  for (int32_t& handle : s.bestDigits) handle = -1;
  s.libraryBest = 0;
}

GameScene ResultScene() {
  ResultSceneState& s = gameState.result;
  const bool arriving = s.resultState == ResultStepFirstVisit || s.resultState == ResultStepNextVisit;
  if (arriving) s.libraryBest = LibraryBestBeforePlay();
  DrawResultBestScore();
  if (s.resultState == ResultStepFirstVisit) {
    LoadResultImages();
    GradePlay();
    s.resultState = ResultStepRevealing;
  } else if (s.resultState == ResultStepNextVisit) {
    GradePlay();
    s.resultState = ResultStepRevealing;
  }
  if (arriving) SaveLibraryPlay();  // from the result's first frame, off the game's thread
  if (s.resultState == ResultStepRevealing && s.resultFrame > kRevealFrame)
    s.resultState = ResultStepGraded;
  DrawResultBody();
  if (s.resultState == ResultStepGraded) {
    DrawImageStretched(380, 320, 460, 400, CellOrNone(s.gradeImages, 10, s.playGrade), 1);
    if (gameState.settings.timingPanel) DrawTimingPanel();
    if (s.resultFrame > kLeaveFrame && IsKeyDown(gameState.settings.menuKeys[kEnterKey]) != 0) {
      s.resultFrame = 0;
      s.shownScore = 0;
      s.resultState = ResultStepNextVisit;
      UpdateRecord();  // a failed save keeps the best in memory and is tried again later
      return SceneSelect;
    }
  }
  ++s.resultFrame;
  return SceneResult;
}

void SaveRecordsAtExit() {
  if (gameState.currentScene == SceneResult)
    UpdateRecord();
  else
    SaveUnsavedRecords();
}
