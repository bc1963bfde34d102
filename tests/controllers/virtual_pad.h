// SDL's own stand-in for a controller plugged into the machine: a virtual joystick, attached
// and detached as a device is plugged in and out, whose buttons, hats and axes the test moves.
// The SDL host must be up (InitPlatform) while a pad is plugged in.
#pragma once

#include <SDL.h>

#include <string>

struct PadShape {
  const char* name;
  int buttons;
  int hats;
  int axes;
  bool gameController;  // SDL knows it as a game controller: buttons and axes in SDL's order
  // The USB ids, in its GUID: a mapping line of gamecontrollerdb.txt finds a device by them.
  Uint16 vendor = 0;
  Uint16 product = 0;
};

class VirtualPad {
 public:
  explicit VirtualPad(const PadShape& shape) : shape_(shape) { Plug(); }
  ~VirtualPad() { Unplug(); }
  VirtualPad(const VirtualPad&) = delete;
  VirtualPad& operator=(const VirtualPad&) = delete;

  void Plug();
  void Unplug();  // whatever it holds goes with it
  bool plugged() const { return joystick_ != nullptr; }
  // Changes reach SDL at its next look at its devices, the host's frame boundary.
  void Button(int button, bool down);
  void Hat(int hat, int value);
  void Axis(int axis, int value);
  // Down and up again before the next frame boundary: SDL sees both changes.
  void Tap(int button);
  std::string Guid() const;  // as gamecontrollerdb.txt names a device

 private:
  PadShape shape_;
  SDL_Joystick* joystick_ = nullptr;
};
