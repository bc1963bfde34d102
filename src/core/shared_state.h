// Program-wide values that more than one scene reads, each with one writer.
#pragma once

#include <cstdint>

using GameScene = int32_t;
constexpr GameScene SceneTitle = 0;
constexpr GameScene SceneSelect = 1;
constexpr GameScene ScenePlay = 2;
constexpr GameScene SceneResult = 3;

constexpr int kSongCount = 5;

// Written by the song select scene when it confirms; read by the play, result and records.
struct SongSelection {
  int32_t songIndex;  // 0-4, -1 while none is chosen
  int32_t level;      // 1 or 2
};
extern SongSelection songSelection;

// Cleared on a play's first frame, counted by the judgement.
struct ScoreTally {
  int32_t pointsEarned;    // +500 per Great, +301 per Good
  int32_t pointsPossible;  // +500 per judged row
};
extern ScoreTally scoreTally;

// Best score and its grade per song 0-4 and level 1-2 (index 0 unused).
struct RecordTable {
  int32_t bestScore[kSongCount][3];
  int32_t bestGrade[kSongCount][3];
};
extern RecordTable recordTable;

// Computed once at start-up, before the kit starts.
extern int32_t colorBlack;
extern int32_t colorWhite;
