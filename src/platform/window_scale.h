// The whole-number scales of the 640 x 480 canvas a window may be shown at: the settings take no
// other, and the SDL host holds the display's own scaling to them.
#pragma once

constexpr int kSmallestWindowScale = 1;
constexpr int kLargestWindowScale = 8;
