// The game folder: where the game finds its content (load.fds or load/) and keeps data/.
#pragma once

#include <string>

// Enters dir when one is given (UTF-8). Otherwise the game stays in the working folder when that
// holds its content, and else enters the folder of its executable, as a game started from a
// shortcut runs in its own folder. Content found nowhere is reported, and the game runs on.
// 0, or -1 (reported) when dir cannot be entered.
int EnterGameFolder(const std::string& dir);
