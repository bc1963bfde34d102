// Per-frame key edge detection for the nine keys of the game: a held key counts once.
#pragma once

#include <cstdint>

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

constexpr int kGameKeyCount = 9;
constexpr int kEnterKey = 8;  // the key number of Enter
// DirectInput scan codes of the keys, by key number (bit k is key k).
constexpr int keyScanCodes[kGameKeyCount] = {200, 208, 203, 205, 17, 31, 30, 32, 28};

struct KeyPressState {
  uint8_t armed[kGameKeyCount];  // 1 once the key was seen released since its last counted press
  uint32_t pressedBits;          // bit k: key k went down in the last update
};

// All flags 0, no bits: every key waits for a release before it counts.
void ClearKeyPressState(KeyPressState& record);
// Asks IsKeyDown twice per key and brings the record up to date for this frame; codes holds the
// scan code of each key number.
void UpdateKeyPressState(KeyPressState& record, const int* codes = keyScanCodes);
