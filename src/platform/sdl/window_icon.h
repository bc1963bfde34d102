// The game's icon on its window: the 64-pixel one drawn with the content, built into the program.
#pragma once

struct SDL_Window;

// Sets the window's icon; a window without one is no fault, so nothing is reported.
void ShowWindowIcon(SDL_Window* window);
