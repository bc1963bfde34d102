// The song select scene: the wheel of titles, previews, best records and the level box.
#pragma once

#include <cstdint>

#include "core/key_press.h"
#include "core/shared_state.h"

// Shift-JIS titles, zero-padded to 40 bytes.
extern const char songTitles[kSongCount][40];

struct SongSelectState {
  int32_t selectState;  // 0 first visit, 1 entry, 2 choosing a song, 3 level box, 4 confirmed
  int32_t cursorSong;
  int32_t wheelOffset;  // 0 at rest, +-3 to +-69 while moving
  int32_t chosenLevel;  // 0 while the box is closed
  int32_t previewMusic[kSongCount];
  int32_t songPanel;
  int32_t miniDigits[10];
  int32_t rankIcons[10];
  int32_t levelImages[2];
};
extern SongSelectState songSelectState;
extern KeyPressState selectKeys;

void ResetSongSelectState();
GameScene SongSelectScene();
void LoadSelectImages();
void UpdateSelectInput();
void UpdatePreview();
void DrawSongWheel();
void DrawLevelBox();
void DrawBestRecords();
