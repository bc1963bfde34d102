// Placeholder until the autoplay lands: presses nothing.
#include "autoplay.h"

void ResetAutoplay() {}
uint32_t AutoplayKeys() { return 0; }
