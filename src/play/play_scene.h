// The play scene: lead-in, the song, the closing count-down; the music and the counter panel.
// Its values are gameState.play.
#pragma once

#include <cstdint>

#include "core/game_state.h"

// Start-up values of the play that the chart reset leaves alone: level, hit effect, music, sprites.
void ResetPlayScene();
// One play frame; ScenePlay to go on, SceneResult after the closing count-down.
GameScene PlayScene();
void LoadSongMusic();      // after every select frame; acts once a song is chosen
int32_t UpdateSongMusic(); // 1 once the music has ended (or there is none)
void DrawCounterPanel();   // the black right-hand panel with the three counts
