// Keyboard taps shorter than a frame. The keyboard state a frame reads shows only whether a key
// is down at that moment, so a key pressed and released between two reads would be lost: such a
// tap, seen by no read, is held down for the whole of the next frame instead.
#pragma once

#include <SDL.h>

#include <bitset>

class KeyTapLatch {
 public:
  void Handle(const SDL_Event& event) {
    if (event.type == SDL_KEYDOWN && event.key.repeat == 0) tapped_.set(event.key.keysym.scancode);
  }
  // A read found the key down.
  void Seen(SDL_Scancode code) { seen_.set(code); }
  bool Latched(SDL_Scancode code) const { return latched_.test(code); }
  // A frame boundary, with the keyboard's state now.
  void EndFrame(const Uint8* state, int count) {
    latched_.reset();
    for (int code = 0; code < SDL_NUM_SCANCODES; ++code)
      if (tapped_.test(code) && !seen_.test(code) && !(code < count && state[code] != 0))
        latched_.set(code);
    tapped_.reset();
    seen_.reset();
  }

 private:
  std::bitset<SDL_NUM_SCANCODES> tapped_;  // went down since the last boundary
  std::bitset<SDL_NUM_SCANCODES> seen_;    // found down by a read since the last boundary
  std::bitset<SDL_NUM_SCANCODES> latched_;
};
