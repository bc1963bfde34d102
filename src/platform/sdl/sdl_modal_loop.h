// The system's own loops in which the game's frames cannot run: on Windows, moving or resizing
// the window by its frame holds the thread in a loop of the system's until the mouse lets go.
#pragma once

#include <SDL.h>

// changed(true) as the window enters such a loop, changed(false) as it leaves it; on a system
// without them, never.
void WatchModalLoops(SDL_Window* window, void (*changed)(bool inLoop));
