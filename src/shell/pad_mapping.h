// `lumaroc --map-pad`: a window asks for each action in turn, the player presses the input on
// the controller, and the lines to put in lumaroc.ini come out, naming the device. Escape skips
// an action; a second Escape in a row ends. The game never writes lumaroc.ini itself.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/pad_bindings.h"

// Where the presses come from: capture(true) starts keeping them, take gives the oldest.
struct PadPressSource {
  std::function<void(bool on)> capture;
  std::function<bool(PadInput& press)> take;
};

// Runs the mapping on the selected host; lines gets the settings lines for the actions given an
// input. 0, or -1 when the kit cannot be started.
int RunPadMapping(const PadPressSource& source, std::string& lines);

// `pad.NAME = INPUT` lines for the inputs chosen (one or none per action), in action order.
std::string PadMappingLines(const std::vector<PadInput> (&chosen)[kPadActionCount]);
