#include "core/key_press.h"

#include "platform/kit.h"

void ClearKeyPressState(KeyPressState& record) {
  for (uint8_t& flag : record.armed) flag = 0;
  record.pressedBits = 0;
}

void UpdateKeyPressState(KeyPressState& record, const int* codes) {
  for (int k = 0; k < kGameKeyCount; ++k) {
    const int code = codes[k];
    const uint32_t bit = kKeyTable[k].bit;
    if (IsKeyDown(code) == 0) record.armed[k] = 1;
    // The key is asked again: a press counts only when it follows an update that saw the key
    // up, and the bit of a counted press is cleared by the very next update.
    if (IsKeyDown(code) != 0 && (record.pressedBits & bit) == 0 && record.armed[k] == 1) {
      record.pressedBits |= bit;
      record.armed[k] = 0;
    } else if ((record.pressedBits & bit) != 0) {
      record.pressedBits &= ~bit;
    }
  }
}
