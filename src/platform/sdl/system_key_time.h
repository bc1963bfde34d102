// The window system's own time of a key press, from the message SDL passes on for it: the X
// server's event time, Windows' message time. One file per system.
#pragma once

#include <SDL.h>
#include <SDL_syswm.h>

// True when msg is a key press stamped by the system, with how many milliseconds before now it
// was stamped; false for other messages, and where the stamp is not on this machine's clock.
bool SystemKeyPressAge(const SDL_SysWMmsg& msg, double& ageMs);
