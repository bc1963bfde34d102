// Key names, as the settings file and key scripts write them, and their scan codes.
#pragma once

#include <string>

struct KeyName {
  const char* name;  // in capitals
  int scanCode;      // DirectInput
};
extern const KeyName kKeyNames[];
extern const int kKeyNameCount;

// The scan code of a key name (UP, DOWN, ..., ENTER, KP_UP, ..., ESCAPE, F, J, ...); -1 for a
// name that is no key.
int ScanCodeOfKeyName(const std::string& name);
// The name of a scan code, or nullptr when the code has none.
const char* KeyNameOfScanCode(int scanCode);
