// The song select scene: the wheel of titles, previews, best records and the level box. Its
// values are gameState.select and gameState.selectKeys.
#pragma once

#include "core/game_state.h"

// Shift-JIS titles, zero-padded to 40 bytes.
extern const char songTitles[kSongCount][40];

void ResetSongSelectScene();
GameScene SongSelectScene();
void LoadSelectImages();
void UpdateSelectInput();
void UpdatePreview();
void DrawSongWheel();
void DrawLevelBox();
void DrawBestRecords();
