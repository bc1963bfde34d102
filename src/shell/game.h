// The game's spine: start-up, the frame loop and scene dispatch.
#pragma once

#include "core/shared_state.h"

extern GameScene currentScene;

// The start-up initialisation of every program-wide value, in its fixed order. Runs once before
// main; tests and the simulator call it again before each in-process run.
void ResetProgramState();

// The entry point's body: settings, kit start, records, frame loop. 0 after a normal end, -1 when
// the kit cannot be started.
int RunGame();

