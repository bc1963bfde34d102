// The keys the game and its key scripts know: each key's name in a key script, its DirectInput
// scan code, and its bit in a KeyPressState. The first kGameKeyCount are the game's own keys, key
// k with bit k; the keypad's follow without a bit: the game never asks for them, and key scripts
// hold them to show that they stand in for nothing.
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
  const char* name;
  int scanCode;
  uint32_t bit;  // 0 for a key the game does not use
};

constexpr int kGameKeyCount = 9;
constexpr KeyInfo kKeyTable[] = {
    {"UP", 200, KeyBitUp},       {"DOWN", 208, KeyBitDown}, {"LEFT", 203, KeyBitLeft},
    {"RIGHT", 205, KeyBitRight}, {"W", 17, KeyBitW},        {"S", 31, KeyBitS},
    {"A", 30, KeyBitA},          {"D", 32, KeyBitD},        {"ENTER", 28, KeyBitEnter},
    {"KP_UP", 72, 0},            {"KP_DOWN", 80, 0},        {"KP_LEFT", 75, 0},
    {"KP_RIGHT", 77, 0},         {"KP_ENTER", 156, 0},
};

// The scan code of the game key with this bit.
constexpr int ScanCodeOf(KeyBit bit) {
  for (const KeyInfo& key : kKeyTable)
    if (key.bit == bit) return key.scanCode;
  return -1;
}

// The scan code a key script's name stands for, or -1.
constexpr int ScanCodeOfName(std::string_view name) {
  for (const KeyInfo& key : kKeyTable)
    if (name == key.name) return key.scanCode;
  return -1;
}

// The game key with this scan code as its bit; 0 for any other key.
constexpr uint32_t KeyBitOfScanCode(int scanCode) {
  for (const KeyInfo& key : kKeyTable)
    if (key.scanCode == scanCode) return key.bit;
  return 0;
}

constexpr bool GameKeysComeFirstInBitOrder() {
  for (int k = 0; k < kGameKeyCount; ++k)
    if (kKeyTable[k].bit != 1u << k) return false;
  return true;
}
static_assert(GameKeysComeFirstInBitOrder(), "key k of the table must have bit k");
