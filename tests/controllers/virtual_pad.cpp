/*
 * A non-null joystick_ marks the pad as plugged. Plug and Unplug return at once when there is
 * nothing to do, so the destructor may follow an explicit Unplug. The setters only store a state
 * in the virtual device, and SDL turns it into events when it next updates its joysticks.
 */
#include "virtual_pad.h"

#include <stdexcept>

void VirtualPad::Plug() {
  if (joystick_ != nullptr) return;
  if (SDL_InitSubSystem(SDL_INIT_JOYSTICK) != 0) throw std::runtime_error(SDL_GetError());
  SDL_VirtualJoystickDesc desc{};
  desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
  desc.type = shape_.gameController ? SDL_JOYSTICK_TYPE_GAMECONTROLLER : SDL_JOYSTICK_TYPE_UNKNOWN;
  desc.nbuttons = static_cast<Uint16>(shape_.buttons);
  desc.nhats = static_cast<Uint16>(shape_.hats);
  desc.naxes = static_cast<Uint16>(shape_.axes);
  desc.name = shape_.name;
  desc.vendor_id = shape_.vendor;
  desc.product_id = shape_.product;
  if (shape_.gameController) {
    // Bit n says that control n of SDL's order exists: 15 buttons give 0x7FFF, 6 axes give 0x3F.
    // The shift needs counts below 32.
    desc.button_mask = (1u << shape_.buttons) - 1;
    desc.axis_mask = (1u << shape_.axes) - 1;
  }
  const int index = SDL_JoystickAttachVirtualEx(&desc);
  if (index < 0) throw std::runtime_error(SDL_GetError());
  joystick_ = SDL_JoystickOpen(index);
  if (joystick_ == nullptr) throw std::runtime_error(SDL_GetError());
}

void VirtualPad::Unplug() {
  if (joystick_ == nullptr) return;
  // Read while the handle is still open. Device indices shift as devices come and go, so the loop
  // below finds the pad by this id.
  const SDL_JoystickID id = SDL_JoystickInstanceID(joystick_);
  SDL_JoystickClose(joystick_);
  joystick_ = nullptr;
  for (int index = 0; index < SDL_NumJoysticks(); ++index)
    if (SDL_JoystickGetDeviceInstanceID(index) == id) SDL_JoystickDetachVirtual(index);
  // SDL counts subsystem starts; this one answers the start in Plug.
  SDL_QuitSubSystem(SDL_INIT_JOYSTICK);
}

void VirtualPad::Button(int button, bool down) {
  SDL_JoystickSetVirtualButton(joystick_, button, down ? SDL_PRESSED : SDL_RELEASED);
}

void VirtualPad::Hat(int hat, int value) {
  SDL_JoystickSetVirtualHat(joystick_, hat, static_cast<Uint8>(value));
}

void VirtualPad::Axis(int axis, int value) {
  SDL_JoystickSetVirtualAxis(joystick_, axis, static_cast<Sint16>(value));
}

void VirtualPad::Tap(int button) {
  Button(button, true);
  // Without this pump the release would overwrite the press before SDL looked, and no change would
  // be seen.
  SDL_PumpEvents();
  Button(button, false);
}

std::string VirtualPad::Guid() const {
  // A GUID is 32 hex digits and a zero byte, 33 in all.
  char text[40];
  SDL_JoystickGetGUIDString(SDL_JoystickGetGUID(joystick_), text, sizeof text);
  return text;
}
