/*
 * Translates between key names and scan codes by walking one table from its top, in either
 * direction, and reports a miss as -1 or nullptr.
 */
#include "core/key_names.h"

// DirectInput codes: the PC set-1 scan code, plus 128 for the extended keys. The cursor block's
// arrows and the main Enter are not the keypad's, so each answers only to its own name.
const KeyName kKeyNames[] = {
    {"UP", 200},       {"DOWN", 208},     {"LEFT", 203},     {"RIGHT", 205},    {"W", 17},
    {"S", 31},         {"A", 30},         {"D", 32},         {"ENTER", 28},     {"KP_UP", 72},
    {"KP_DOWN", 80},   {"KP_LEFT", 75},   {"KP_RIGHT", 77},  {"KP_ENTER", 156}, {"ESCAPE", 1},
    {"1", 2},          {"2", 3},          {"3", 4},          {"4", 5},          {"5", 6},
    {"6", 7},          {"7", 8},          {"8", 9},          {"9", 10},         {"0", 11},
    {"BACKSPACE", 14}, {"TAB", 15},       {"Q", 16},         {"E", 18},         {"R", 19},
    {"T", 20},         {"Y", 21},         {"U", 22},         {"I", 23},         {"O", 24},
    {"P", 25},         {"LCTRL", 29},     {"F", 33},         {"G", 34},         {"H", 35},
    {"J", 36},         {"K", 37},         {"L", 38},         {"LSHIFT", 42},    {"Z", 44},
    {"X", 45},         {"C", 46},         {"V", 47},         {"B", 48},         {"N", 49},
    {"M", 50},         {"RSHIFT", 54},    {"SPACEBAR", 57},     {"KP_7", 71},      {"KP_9", 73},
    {"KP_5", 76},      {"KP_1", 79},      {"KP_3", 81},      {"KP_0", 82},      {"RCTRL", 157},
    {"HOME", 199},     {"PAGEUP", 201},   {"END", 207},      {"PAGEDOWN", 209}, {"INSERT", 210},
    {"DELETE", 211},
};
// Counted here because the header declares the array without its size, so sizeof cannot measure it
// elsewhere.
const int kKeyNameCount = sizeof kKeyNames / sizeof kKeyNames[0];

int ScanCodeOfKeyName(const std::string& name) {
  // The comparison is exact: "UP" gives 200, while "up" matches nothing and gives -1.
  for (const KeyName& key : kKeyNames)
    if (name == key.name) return key.scanCode;
  return -1;
}

// The extended codes keep twins apart: 28 gives ENTER, and 156, which is 28 + 128, gives KP_ENTER.
// The name returned is a literal that lives as long as the program.
const char* KeyNameOfScanCode(int scanCode) {
  for (const KeyName& key : kKeyNames)
    if (key.scanCode == scanCode) return key.name;
  return nullptr;
}
