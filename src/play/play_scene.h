// The play scene: lead-in, the song, the closing count-down; the music and the counter panel.
// Its values are gameState.play.
#pragma once

#include "core/game_state.h"

// Start-up values of the play that the chart reset leaves alone: level, hit effect, music, sprites.
void ResetPlayScene();
// One play frame; ScenePlay to go on, SceneResult after the closing count-down.
GameScene PlayScene();
// Leaves a play before its end: the music stops, nothing is judged or recorded any more, and the
// song select comes back with the wheel on the song. The caller makes the select the next scene.
void LeavePlay();
