// Key scripts: one event a line, "FRAME +KEY", "FRAME -KEY", "FRAME BLUR MS" or "FRAME SONGEND";
// '#' comments.
#pragma once

#include <string>

#include "core/game_keys.h"  // ScanCodeOfKeyName: the names a script uses
#include <vector>

struct KeyEvent {
  int frame;
  int scanCode;  // -1 for a stall
  bool held;
  int stallMilliseconds;
  bool songEnd;  // the recorded play found its music ended in this frame
};

// Parses the script; false with an error naming the line when a line cannot be read.
bool ParseKeyScript(const std::string& text, std::vector<KeyEvent>& events, std::string& error);

struct PlayerSettings;
// The play settings of a replay's header line (see shell/settings.h) into player; the defaults
// when the script has none. False with an error naming the line when the header is wrong.
bool ReadKeyScriptSettings(const std::string& text, PlayerSettings& player, std::string& error);
// The words of that header line as written (the last, where there are several); empty for none.
std::string KeyScriptSettingsWords(const std::string& text);
