// The scan codes of the keys, for tests that hold keys on the headless host themselves.
#pragma once

#include "core/game_keys.h"

constexpr int kUp = ScanCodeOf(KeyBitUp), kDown = ScanCodeOf(KeyBitDown),
              kLeft = ScanCodeOf(KeyBitLeft), kRight = ScanCodeOf(KeyBitRight),
              kW = ScanCodeOf(KeyBitW), kS = ScanCodeOf(KeyBitS), kA = ScanCodeOf(KeyBitA),
              kD = ScanCodeOf(KeyBitD), kEnter = ScanCodeOf(KeyBitEnter);
constexpr int kKeypadUp = ScanCodeOfName("KP_UP"), kKeypadDown = ScanCodeOfName("KP_DOWN"),
              kKeypadLeft = ScanCodeOfName("KP_LEFT"), kKeypadRight = ScanCodeOfName("KP_RIGHT"),
              kKeypadEnter = ScanCodeOfName("KP_ENTER");
