// The result scene: best score, this play's score digit by digit, the grade; Enter saves a new
// best and leads on. Its values are gameState.result.
#pragma once

#include "core/game_state.h"

void ResetResultScene();
// One result frame; SceneSelect on the frame the player leaves, once the record is updated.
GameScene ResultScene();
// The run ends (the window closed, a stop request): a play whose result is on the screen keeps
// what leaving it with Enter would have kept, and a save that failed earlier is tried again.
void SaveRecordsAtExit();
