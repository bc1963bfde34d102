// Key scripts: one event a line, "FRAME +KEY", "FRAME -KEY" or "FRAME BLUR MS"; '#' comments.
#pragma once

#include <string>
#include <vector>

struct KeyEvent {
  int frame;
  int scanCode;  // -1 for a stall
  bool held;
  int stallMilliseconds;
};

// Parses the script; false with an error naming the line when a line cannot be read.
bool ParseKeyScript(const std::string& text, std::vector<KeyEvent>& events, std::string& error);
