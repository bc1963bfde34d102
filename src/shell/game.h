// The game's spine: start-up, the frame loop and scene dispatch.
#pragma once

// The start-up state of every value of gameState, in the game's fixed order. RunGame starts with
// it; tests that drive the game's parts without RunGame call it first.
void ResetProgramState();

// The start-up state, then the kit started in its window on the selected host, 640 x 480 at
// 60 frames a second, drawing to the back buffer; 0, or -1 when the kit cannot be started.
int StartKit();

// The entry point's body: start-up state, settings, kit start, records, frame loop. 0 after a
// normal end, -1 when the kit cannot be started.
int RunGame();
