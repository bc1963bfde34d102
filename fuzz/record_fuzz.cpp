// The record file "data/record.rec" from any bytes: LoadRecords, which keeps only values a play
// can give, the song select's best records for every song, then a play's result graded and saved
// over it.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "game_folder.h"
#include "results/grading.h"
#include "results/record_file.h"
#include "scenes/song_select_scene.h"
#include "shell/game.h"
#include "core/game_state.h"

// Input: the record file; its last nine bytes, when there are, also give a play's song, level
// and tally.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzGameFolder folder;
  ResetProgramState();
  WriteFuzzFile("data/record.rec", data, size);
  if (LoadRecords() != 0) std::abort();
  // Whatever the bytes, the table holds only what a play can give.
  for (int song = 0; song < kSongCount; ++song)
    for (int level = 1; level <= 2; ++level) {
      const int32_t score = gameState.recordTable.bestScore[song][level];
      const int32_t grade = gameState.recordTable.bestGrade[song][level];
      if (score < 0 || score > kMostPoints || grade < 0 || grade > 9) std::abort();
    }
  for (int song = 0; song < kSongCount; ++song) {
    gameState.select.cursorSong = song;
    DrawBestRecords();
  }
  if (size < 9) return 0;
  const uint8_t* play = data + size - 9;
  const int song = play[0] % kSongCount, level = 1 + play[0] / kSongCount % 2;
  gameState.songSelection = {song, level};
  std::memcpy(&gameState.scoreTally.pointsEarned, play + 1, 4);
  std::memcpy(&gameState.scoreTally.pointsPossible, play + 5, 4);
  GradePlay();
  if (gameState.result.playGrade < 0 || gameState.result.playGrade > 9) std::abort();
  const int32_t before = gameState.recordTable.bestScore[song][level];
  if (UpdateRecord() == 0 && gameState.scoreTally.pointsEarned > before) {
    const int32_t grade = gameState.recordTable.bestGrade[song][level];
    if (grade < 0 || grade > 9) std::abort();
  }
  return 0;
}
