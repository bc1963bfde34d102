// The audio device that pulls the kit's mixer: opened with the host, paused while the world
// stands still, and when it is unplugged the sounds go on by the clock, silently, until another
// device comes (the default one is opened again).
#pragma once

#include <SDL.h>

#include "platform/sdl/sdl_host.h"
#include "platform/sdl/world_clock.h"

class SdlAudioDevice {
 public:
  explicit SdlAudioDevice(const WorldClock& clock) : clock_(clock) {}
  // Opens the default device; without one, sounds advance by the clock.
  void Open();
  void Close();
  void Pause(bool paused);
  // A device gone or added.
  void Handle(const SDL_Event& event);
  bool open() const { return device_ != 0; }
  SdlAudioOutput Output() const;

 private:
  void Lose();

  const WorldClock& clock_;
  SDL_AudioDeviceID device_ = 0;
  int frames_ = 0;
  int rate_ = 0;
  bool lost_ = false;  // the device went away; the next one added is opened
};
