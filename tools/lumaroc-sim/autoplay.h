// The autoplay: plays every row as well as the rules allow.
#pragma once

#include <cstdint>

// Forget what was pressed before; called at the start of a run.
void ResetAutoplay();
// The game keys (KeyBit values) to hold in the frame about to run; called once a frame while the
// play scene is current, before the frame runs.
uint32_t AutoplayKeys();

// Holds the game keys of bits (KeyBit values) on the headless host, on the keys the player gave
// them where the game asks for them now: the play keys in a play, the menu keys elsewhere. The
// other keys stay as they are.
void HoldGameKeys(uint32_t bits);
