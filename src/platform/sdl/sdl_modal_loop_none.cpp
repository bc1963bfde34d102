// X11 and the others move and resize a window without holding up the program's thread.
#include "platform/sdl/sdl_modal_loop.h"

void WatchModalLoops(SDL_Window*, void (*)(bool)) {}
