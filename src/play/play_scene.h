// The play scene: lead-in, the song, the closing count-down; the music and the counter panel.
#pragma once

#include <cstdint>

#include "shell/shared_state.h"

struct PlaySceneState {
  int32_t musicHandle;   // -1 when none
  int32_t musicFrame;    // -600 in the lead-in's first frame; the music starts at 0
  int32_t endCountdown;  // 120 at rest
};
extern PlaySceneState playSceneState;

void ResetPlaySceneState();
GameScene PlayScene();
void LoadSongMusic();      // after every select frame; acts once a song is chosen
int32_t UpdateSongMusic(); // 1 once the music has ended (or there is none)
void DrawCounterPanel();
