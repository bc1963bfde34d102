// The question at the end of the calibration and of --map-pad, asked in the game's window: may
// the lines it found go into the player's lumaroc.ini?
#pragma once

#include <string>
#include <vector>

// Shows the lines and asks on the running kit's window until ENTER (true) or ESCAPE, or the
// window closed (false). A key held when it starts counts once released.
bool AskToSaveSettings(const std::vector<std::string>& lines);
