// When each key last went down, on the host's clock, as the system stamped it: an event watch
// sees each system message and key event as SDL queues it, ahead of the frame that reads them.
#pragma once

#include <SDL.h>

#include <array>

#include "platform/sdl/world_clock.h"

class SdlKeyTimes {
 public:
  explicit SdlKeyTimes(const WorldClock& clock) : clock_(clock) {}
  // Forgets every press and starts the watch; the window system passes its messages on to it.
  void Start();
  void Stop();
  // When the key (an SDL scan code) last went down; false when it has not since the start.
  bool PressTime(int sdlScancode, double& milliseconds) const;

 private:
  static int SDLCALL Watch(void* keyTimes, SDL_Event* event);
  void Note(const SDL_Event& event);

  const WorldClock& clock_;
  // On the host's millisecond clock, by SDL scan code; -1: not since the start.
  std::array<double, SDL_NUM_SCANCODES> pressed_{};
  double systemAge_ = -1;  // the last system message's key press, this long ago
};
