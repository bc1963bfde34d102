// Per-frame key edge detection for the nine keys of the game: a held key counts once.
#pragma once

#include <cstdint>

#include "core/game_keys.h"

struct KeyPressState {
  uint8_t armed[kGameKeyCount];  // 1 once the key was seen released since its last counted press
  uint32_t pressedBits;          // bit k: key k went down in the last update
};

// All flags 0, no bits: every key waits for a release before it counts.
void ClearKeyPressState(KeyPressState& record);
// Asks IsKeyDown twice per key and brings the record up to date for this frame; codes holds the
// scan code of each key number.
void UpdateKeyPressState(KeyPressState& record, const int* codes = kDefaultGameKeys.byKey);
