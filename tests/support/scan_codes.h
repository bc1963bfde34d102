// The scan codes of the keys, for tests that hold keys on the headless host themselves.
#pragma once

#include "core/game_keys.h"

// The scan code of the game key with this bit in its default place.
constexpr int ScanCodeOf(KeyBit bit) {
  for (const KeyInfo& key : kKeyTable)
    if (key.bit == bit) return key.scanCode;
  return -1;
}

constexpr int kUp = ScanCodeOf(KeyBitUp), kDown = ScanCodeOf(KeyBitDown),
              kLeft = ScanCodeOf(KeyBitLeft), kRight = ScanCodeOf(KeyBitRight),
              kW = ScanCodeOf(KeyBitW), kS = ScanCodeOf(KeyBitS), kA = ScanCodeOf(KeyBitA),
              kD = ScanCodeOf(KeyBitD), kEnter = ScanCodeOf(KeyBitEnter);
constexpr int kKeypadUp = ScanCodeOfKeyName("KP_UP"), kKeypadDown = ScanCodeOfKeyName("KP_DOWN"),
              kKeypadLeft = ScanCodeOfKeyName("KP_LEFT"), kKeypadRight = ScanCodeOfKeyName("KP_RIGHT"),
              kKeypadEnter = ScanCodeOfKeyName("KP_ENTER");
