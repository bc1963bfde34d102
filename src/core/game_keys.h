// The keys the game, its settings and its key scripts know: each key's name, its DirectInput scan
// code, and its bit in a KeyPressState. The first kGameKeyCount are the game's own keys in their
// default places, key k with bit k; the rest have no bit: a player may give them to a game key,
// and key scripts may hold them.
#pragma once

#include <cstdint>
#include <string_view>

enum KeyBit : uint32_t {
  KeyBitUp = 1,
  KeyBitDown = 2,
  KeyBitLeft = 4,
  KeyBitRight = 8,
  KeyBitW = 16,
  KeyBitS = 32,
  KeyBitA = 64,
  KeyBitD = 128,
  KeyBitEnter = 256,
};

struct KeyInfo {
  const char* name;  // in capitals
  int scanCode;      // DirectInput: the PC set-1 scan code, plus 128 for the extended keys
  uint32_t bit;      // 0 for a key that is no game key by default
};

constexpr int kGameKeyCount = 9;
constexpr int kEnterKey = 8;  // the key number of Enter
constexpr int kEscapeScanCode = 1;  // the table's ESCAPE, which leaves a scene or the game

// The cursor block's arrows and the main Enter are not the keypad's, so each answers only to its
// own name.
inline constexpr KeyInfo kKeyTable[] = {
    {"UP", 200, KeyBitUp},   {"DOWN", 208, KeyBitDown}, {"LEFT", 203, KeyBitLeft},
    {"RIGHT", 205, KeyBitRight}, {"W", 17, KeyBitW},    {"S", 31, KeyBitS},
    {"A", 30, KeyBitA},      {"D", 32, KeyBitD},        {"ENTER", 28, KeyBitEnter},
    {"KP_UP", 72, 0},        {"KP_DOWN", 80, 0},        {"KP_LEFT", 75, 0},
    {"KP_RIGHT", 77, 0},     {"KP_ENTER", 156, 0},      {"ESCAPE", 1, 0},
    {"1", 2, 0},             {"2", 3, 0},               {"3", 4, 0},
    {"4", 5, 0},             {"5", 6, 0},               {"6", 7, 0},
    {"7", 8, 0},             {"8", 9, 0},               {"9", 10, 0},
    {"0", 11, 0},            {"BACKSPACE", 14, 0},      {"TAB", 15, 0},
    {"Q", 16, 0},            {"E", 18, 0},              {"R", 19, 0},
    {"T", 20, 0},            {"Y", 21, 0},              {"U", 22, 0},
    {"I", 23, 0},            {"O", 24, 0},              {"P", 25, 0},
    {"LCTRL", 29, 0},        {"F", 33, 0},              {"G", 34, 0},
    {"H", 35, 0},            {"J", 36, 0},              {"K", 37, 0},
    {"L", 38, 0},            {"LSHIFT", 42, 0},         {"Z", 44, 0},
    {"X", 45, 0},            {"C", 46, 0},              {"V", 47, 0},
    {"B", 48, 0},            {"N", 49, 0},              {"M", 50, 0},
    {"RSHIFT", 54, 0},       {"SPACEBAR", 57, 0},       {"KP_7", 71, 0},
    {"KP_9", 73, 0},         {"KP_5", 76, 0},           {"KP_1", 79, 0},
    {"KP_3", 81, 0},         {"KP_0", 82, 0},           {"RCTRL", 157, 0},
    {"HOME", 199, 0},        {"PAGEUP", 201, 0},        {"END", 207, 0},
    {"PAGEDOWN", 209, 0},    {"INSERT", 210, 0},        {"DELETE", 211, 0},
};

// The game keys' scan codes in their default places, by key number.
struct GameKeyCodes {
  int byKey[kGameKeyCount];
};
constexpr GameKeyCodes DefaultGameKeyCodes() {
  GameKeyCodes codes{};
  for (int k = 0; k < kGameKeyCount; ++k) codes.byKey[k] = kKeyTable[k].scanCode;
  return codes;
}
inline constexpr GameKeyCodes kDefaultGameKeys = DefaultGameKeyCodes();

// The scan code of a key name in capitals (UP, ENTER, KP_UP, ESCAPE, F, J, ...); -1 for a name
// that is no key.
constexpr int ScanCodeOfKeyName(std::string_view name) {
  for (const KeyInfo& key : kKeyTable)
    if (name == key.name) return key.scanCode;
  return -1;
}

// The name of a scan code, or nullptr when the code has none.
constexpr const char* KeyNameOfScanCode(int scanCode) {
  for (const KeyInfo& key : kKeyTable)
    if (key.scanCode == scanCode) return key.name;
  return nullptr;
}

// The game key whose default is this scan code, as its bit; 0 for any other key.
constexpr uint32_t KeyBitOfScanCode(int scanCode) {
  for (const KeyInfo& key : kKeyTable)
    if (key.scanCode == scanCode) return key.bit;
  return 0;
}

constexpr bool GameKeysComeFirstInBitOrder() {
  for (int k = 0; k < kGameKeyCount; ++k)
    if (kKeyTable[k].bit != 1u << k) return false;
  return kKeyTable[kEnterKey].bit == KeyBitEnter;
}
static_assert(GameKeysComeFirstInBitOrder(), "key k of the table must have bit k");

constexpr bool EscapeHasItsScanCode() {
  for (const KeyInfo& key : kKeyTable)
    if (std::string_view(key.name) == "ESCAPE") return key.scanCode == kEscapeScanCode;
  return false;
}
static_assert(EscapeHasItsScanCode(), "kEscapeScanCode must be the table's ESCAPE");
