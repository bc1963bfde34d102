// The play scene: lead-in, the song, the closing count-down; the music and the counter panel.
#pragma once

#include <cstdint>

#include "core/shared_state.h"

struct PlaySceneState {
  int32_t musicHandle;   // -1 when none
  int32_t musicFrame;    // -600 in the lead-in's first frame; the music starts at 0
  int32_t endCountdown;  // 120 at rest
  int32_t loadedMusic;   // the last music loaded, kept until the next load releases it; -1: none
};
extern PlaySceneState playSceneState;

// Start-up values of the play scene and of the play values the chart reset leaves alone.
void ResetPlaySceneState();
// One play frame; ScenePlay to go on, SceneResult after the closing count-down.
GameScene PlayScene();
void LoadSongMusic();      // after every select frame; acts once a song is chosen
int32_t UpdateSongMusic(); // 1 once the music has ended (or there is none)
void DrawCounterPanel();   // the black right-hand panel with the three counts
