// `lumaroc --map-pad`: a window asks for each action in turn, the player presses the input on
// the controller, and the lines to put in lumaroc.ini come out, naming the device. Escape skips
// an action; a second Escape in a row ends. At the end the window shows the lines and may ask
// whether to save them.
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
// input. With save, the window then shows the lines and asks whether to save them (ENTER or
// ESCAPE): save tells the answer, false when no line was made. 0, or -1 when the kit cannot be
// started.
int RunPadMapping(const PadPressSource& source, std::string& lines, bool* save = nullptr);

// `pad.NAME = INPUT` lines for the inputs chosen (one or none per action), in action order.
std::string PadMappingLines(const std::vector<PadInput> (&chosen)[kPadActionCount]);
