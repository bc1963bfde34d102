/*
 * Opens the joysticks SDL tells of, ties their inputs to the game's actions and turns their events
 * into the keys held in each frame. A device gets its slots when it is added, from the settings or
 * else from a game controller's defaults. Each event then moves the switches of the slots it fits,
 * and EndFrame reads those switches at the frame boundary to rebuild held_. While presses are
 * captured, raw joystick changes are also queued as inputs a binding can name. Events count only
 * between a Start that succeeded and Stop.
 */
#include "platform/sdl/sdl_controllers.h"

#include <algorithm>

#include "os/log.h"

namespace {

// An action's place in a slot's mask, so one input can hold several keys: button A has actions 5
// and 8, 32 + 256 = 288.
uint32_t Bit(int action) { return 1u << action; }

// A game controller's defaults: the d-pad and the left stick past half way are the arrows of the
// play and the menus; the face buttons by position (Y up, A down, X left, B right) the second
// key set; A or Start is Enter; Back is Escape.
struct DefaultBinding {
  PadInputKind kind;
  // SDL's game controller numbering, not the joystick's own, which differs from device to device.
  int index;
  int direction;
  uint32_t actions;
};
// SDL's vertical stick axis grows downwards, so -1 on it is up.
const DefaultBinding kDefaults[] = {
    {PadInputKind::Button, SDL_CONTROLLER_BUTTON_DPAD_UP, 0, Bit(0) | Bit(kPadMenuUp)},
    {PadInputKind::Button, SDL_CONTROLLER_BUTTON_DPAD_DOWN, 0, Bit(1) | Bit(kPadMenuUp + 1)},
    {PadInputKind::Button, SDL_CONTROLLER_BUTTON_DPAD_LEFT, 0, Bit(2) | Bit(kPadMenuUp + 2)},
    {PadInputKind::Button, SDL_CONTROLLER_BUTTON_DPAD_RIGHT, 0, Bit(3) | Bit(kPadMenuUp + 3)},
    {PadInputKind::Axis, SDL_CONTROLLER_AXIS_LEFTY, -1, Bit(0) | Bit(kPadMenuUp)},
    {PadInputKind::Axis, SDL_CONTROLLER_AXIS_LEFTY, 1, Bit(1) | Bit(kPadMenuUp + 1)},
    {PadInputKind::Axis, SDL_CONTROLLER_AXIS_LEFTX, -1, Bit(2) | Bit(kPadMenuUp + 2)},
    {PadInputKind::Axis, SDL_CONTROLLER_AXIS_LEFTX, 1, Bit(3) | Bit(kPadMenuUp + 3)},
    {PadInputKind::Button, SDL_CONTROLLER_BUTTON_Y, 0, Bit(4)},
    {PadInputKind::Button, SDL_CONTROLLER_BUTTON_A, 0, Bit(5) | Bit(kPadEnter)},
    {PadInputKind::Button, SDL_CONTROLLER_BUTTON_X, 0, Bit(6)},
    {PadInputKind::Button, SDL_CONTROLLER_BUTTON_B, 0, Bit(7)},
    {PadInputKind::Button, SDL_CONTROLLER_BUTTON_START, 0, Bit(kPadEnter)},
    {PadInputKind::Button, SDL_CONTROLLER_BUTTON_BACK, 0, Bit(kPadEscape)},
};

// Whether a bound input is down at this value of its button, hat or axis.
bool InputDown(const PadInput& input, int value, bool held) {
  // Only an axis needs to know whether it was held: a button or hat value says all by itself.
  switch (input.kind) {
    case PadInputKind::Button:
      return value != 0;
    case PadInputKind::Hat:
      // A hat's value is a set of bits: up and right together are 3, which holds both the input
      // for up (1) and the one for right (2).
      return (value & input.direction) != 0;
    case PadInputKind::Axis:
      return AxisHolds(input, value, held);
  }
  return false;
}

const char* KindName(PadInputKind kind) {
  return kind == PadInputKind::Button ? "buttons" : kind == PadInputKind::Hat ? "hats" : "axes";
}

}  // namespace

void SdlControllers::Start() {
  if (started_) return;
  // A release made while the window is not the active one must still be seen, or its key would
  // stay down; the game itself waits while it is inactive.
  SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
  // On failure started_ stays false, so events are ignored and a later Start tries again.
  if (SDL_InitSubSystem(SDL_INIT_JOYSTICK | SDL_INIT_GAMECONTROLLER) != 0) {
    ReportProblem("controllers cannot be used: %s", SDL_GetError());
    return;
  }
  started_ = true;
  // A mapping line counts only with its platform (`platform:Linux,`), as SDL's own file has it.
  SDL_RWops* mappings = SDL_RWFromFile(mappingFile_.c_str(), "rb");
  // A missing mapping file is passed over in silence. The mappings are read before any device is
  // added, since Add asks SDL whether the device is a game controller.
  if (mappings != nullptr) {
    // The 1 has SDL close the file, whether or not it could be read.
    const int added = SDL_GameControllerAddMappingsFromRW(mappings, 1);
    if (added < 0)
      ReportProblem("%s: %s", mappingFile_.c_str(), SDL_GetError());
    else
      LogMessage("%s: %d controller mappings\n", mappingFile_.c_str(), added);
  }
  // The devices already there; SDL tells of them as added too only when its joystick part was
  // not open before, so each is opened once, by whichever comes first.
  for (int index = 0; index < SDL_NumJoysticks(); ++index) Add(index);
}

void SdlControllers::Stop() {
  if (!started_) return;
  for (const std::unique_ptr<Device>& device : devices_) {
    if (device->controller != nullptr) SDL_GameControllerClose(device->controller);
    SDL_JoystickClose(device->joystick);
  }
  devices_.clear();
  // Nothing may stay held once the devices are gone, as EndFrame may not run again to clear it.
  held_.reset();
  presses_.clear();
  SDL_QuitSubSystem(SDL_INIT_JOYSTICK | SDL_INIT_GAMECONTROLLER);
  started_ = false;
}

void SdlControllers::Handle(const SDL_Event& event) {
  if (!started_) return;
  switch (event.type) {
    case SDL_JOYDEVICEADDED:
      // For an added device SDL gives its index in the present list; for the other events it gives
      // the instance id, which stays the same while the device is connected.
      Add(event.jdevice.which);
      break;
    case SDL_JOYDEVICEREMOVED:
      Remove(event.jdevice.which);
      break;
    case SDL_JOYBUTTONDOWN:
    case SDL_JOYBUTTONUP:
      // An opened game controller sends each press twice, as a joystick event and as a controller
      // event. The flag tells which numbering the index is in, so that a slot answers only to its
      // own kind.
      Change(event.jbutton.which, PadInputKind::Button, false, event.jbutton.button,
             event.jbutton.state, event.jbutton.timestamp);
      break;
    case SDL_JOYHATMOTION:
      Change(event.jhat.which, PadInputKind::Hat, false, event.jhat.hat, event.jhat.value,
             event.jhat.timestamp);
      break;
    case SDL_JOYAXISMOTION:
      Change(event.jaxis.which, PadInputKind::Axis, false, event.jaxis.axis, event.jaxis.value,
             event.jaxis.timestamp);
      break;
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP:
      Change(event.cbutton.which, PadInputKind::Button, true, event.cbutton.button,
             event.cbutton.state, event.cbutton.timestamp);
      break;
    case SDL_CONTROLLERAXISMOTION:
      Change(event.caxis.which, PadInputKind::Axis, true, event.caxis.axis, event.caxis.value,
             event.caxis.timestamp);
      break;
    default:
      break;
  }
}

void SdlControllers::EndFrame() {
  // Built anew at each boundary, so the keys of a device removed since the last one drop out by
  // themselves.
  held_.reset();
  const uint32_t now = SDL_GetTicks();
  for (const std::unique_ptr<Device>& device : devices_)
    for (Slot& slot : device->slots) {
      // Each slot's switch is asked once per boundary, even when another slot already holds the
      // same key, because asking also uses up a short press kept for this frame.
      if (!slot.state.FrameDown(now, bindings_.debounceMs)) continue;
      for (int action = 0; action < kPadActionCount; ++action)
        if ((slot.actions & Bit(action)) != 0) {
          const int key = bindings_.keys[action];
          // Several slots may set the same key, which then stays held until the last of them is
          // up. A scan code outside 0..255 is passed over.
          if (key >= 0 && key < 256) held_.set(key);
        }
    }
}

void SdlControllers::CapturePresses(bool on) {
  capturing_ = on;
  // Cleared on both switches, so a new capture never begins with presses left from an earlier one.
  presses_.clear();
}

bool SdlControllers::TakePress(PadInput& press) {
  if (presses_.empty()) return false;
  press = presses_.front();
  presses_.pop_front();
  return true;
}

void SdlControllers::Add(int deviceIndex) {
  const SDL_JoystickID id = SDL_JoystickGetDeviceInstanceID(deviceIndex);
  // Start's loop and SDL's own event can both name the same device; the second is turned away
  // here. An index that is no longer valid gives a negative id.
  if (id < 0 || Find(id) != nullptr) return;
  SDL_Joystick* joystick = SDL_JoystickOpen(deviceIndex);
  if (joystick == nullptr) {
    ReportProblem("a controller cannot be opened: %s", SDL_GetError());
    return;
  }
  auto device = std::make_unique<Device>();
  device->id = id;
  device->joystick = joystick;
  device->controller = nullptr;
  const char* name = SDL_JoystickName(joystick);
  device->name = name != nullptr && *name != '\0' ? name : "unnamed controller";
  // SDL answers a failed count with a negative number, which would become a huge size.
  device->captureAxes.assign(std::max(0, SDL_JoystickNumAxes(joystick)), 0);
  for (size_t axis = 0; axis < device->captureAxes.size(); ++axis) {
    Sint16 rest = 0;
    SDL_JoystickGetAxisInitialState(joystick, static_cast<int>(axis), &rest);
    const PadInput plus{PadInputKind::Axis, 0, 1, kPadAxisDefaultThreshold, {}};
    const PadInput minus{PadInputKind::Axis, 0, -1, kPadAxisDefaultThreshold, {}};
    // Some axes, as triggers often do, rest at one end. One resting at -32768 is noted as already
    // held towards -1, so its rest is not captured as a press.
    device->captureAxes[axis] = AxisHolds(plus, rest, false) ? 1 : AxisHolds(minus, rest, false) ? -1 : 0;
  }
  device->captureHats.assign(std::max(0, SDL_JoystickNumHats(joystick)), 0);
  // Settings replace the defaults as a whole: a single binding that applies to the device leaves
  // it without any default.
  const bool bound = BindFromSettings(*device);
  const char* how = "bound by its pad settings";
  if (!bound && SDL_IsGameController(deviceIndex)) {
    // Opened only for the defaults, so a device bound by its settings has a null controller and
    // slots in joystick numbering alone.
    device->controller = SDL_GameControllerOpen(deviceIndex);
    if (device->controller != nullptr) BindDefaults(*device);
    how = "a game controller: the default bindings";
  } else if (!bound) {
    how = "no bindings: lumaroc --map-pad prints the lines that bind it";
  }
  ReportProblem("controller connected: %s (%d buttons, %d hats, %d axes; %s)",
                device->name.c_str(), SDL_JoystickNumButtons(joystick),
                SDL_JoystickNumHats(joystick), SDL_JoystickNumAxes(joystick), how);
  // Inputs already held when the device comes count as held from now.
  const uint32_t now = SDL_GetTicks();
  for (Slot& slot : device->slots) {
    int value = 0;
    // The value is read through the same interface whose numbering the slot's index is in.
    if (slot.controller) {
      value = slot.input.kind == PadInputKind::Button
                  ? SDL_GameControllerGetButton(device->controller,
                                                static_cast<SDL_GameControllerButton>(slot.input.index))
                  : SDL_GameControllerGetAxis(device->controller,
                                              static_cast<SDL_GameControllerAxis>(slot.input.index));
    } else if (slot.input.kind == PadInputKind::Button) {
      value = SDL_JoystickGetButton(joystick, slot.input.index);
    } else if (slot.input.kind == PadInputKind::Hat) {
      value = SDL_JoystickGetHat(joystick, slot.input.index);
    } else {
      value = SDL_JoystickGetAxis(joystick, slot.input.index);
    }
    // SDL reports changes, not states, so an input held since before would otherwise go unnoticed
    // until it was released and pressed again.
    if (InputDown(slot.input, value, false)) slot.state.Change(true, now, bindings_.debounceMs);
  }
  devices_.push_back(std::move(device));
}

void SdlControllers::Remove(SDL_JoystickID id) {
  const auto found = std::find_if(devices_.begin(), devices_.end(),
                                  [id](const std::unique_ptr<Device>& d) { return d->id == id; });
  if (found == devices_.end()) return;
  Device& device = **found;
  // Whatever it held is released by the next frame boundary, which no longer sees the device.
  ReportProblem("controller removed: %s", device.name.c_str());
  if (device.controller != nullptr) SDL_GameControllerClose(device.controller);
  SDL_JoystickClose(device.joystick);
  // Frees the device with its slots; the reference above is dead from here on.
  devices_.erase(found);
}

// The device stays owned by devices_, and the pointer is good until it is removed or the
// controllers are stopped. Null for an unknown id.
SdlControllers::Device* SdlControllers::Find(SDL_JoystickID id) {
  for (const std::unique_ptr<Device>& device : devices_)
    if (device->id == id) return device.get();
  return nullptr;
}

bool SdlControllers::BindFromSettings(Device& device) {
  bool applies = false;
  // In the order of PadInputKind, whose value is the index into it below.
  const int counts[] = {SDL_JoystickNumButtons(device.joystick), SDL_JoystickNumHats(device.joystick),
                        SDL_JoystickNumAxes(device.joystick)};
  for (int action = 0; action < kPadActionCount; ++action)
    for (const PadInput& input : bindings_.inputs[action]) {
      if (!input.device.empty() && input.device != device.name) continue;
      // Set before the index is checked, so a binding that names an input the device lacks still
      // keeps the defaults away.
      applies = true;
      // Inputs count from 0: on a device with 10 buttons, button 9 is the last and button 10 is
      // reported and skipped.
      if (input.index >= counts[static_cast<int>(input.kind)]) {
        ReportProblem("%s has no %s %d: pad.%s = %s does nothing on it", device.name.c_str(),
                      KindName(input.kind), input.index, PadActionName(action),
                      PadInputText(input).c_str());
        continue;
      }
      // One slot for each binding, even where two actions share an input; each then has a switch
      // of its own.
      device.slots.push_back({input, false, Bit(action), {}});
    }
  return applies;
}

void SdlControllers::BindDefaults(Device& device) {
  for (const DefaultBinding& binding : kDefaults) {
    // No device name is needed, as the slot already belongs to this device. The threshold matters
    // only to the axes.
    PadInput input{binding.kind, binding.index, binding.direction, kPadAxisDefaultThreshold, {}};
    device.slots.push_back({input, true, binding.actions, {}});
  }
}

void SdlControllers::Change(SDL_JoystickID id, PadInputKind kind, bool controller, int index,
                            int value, uint32_t ms) {
  Device* device = Find(id);
  if (device == nullptr) return;
  // Controller events are left out, since the settings bind joystick numbers and the same press
  // arrives as a joystick event too.
  if (capturing_ && !controller) Capture(*device, kind, index, value);
  // Goes through all the slots, as one event can move several: a stick thrown from left to right
  // releases one direction and presses the other.
  for (Slot& slot : device->slots) {
    if (slot.controller != controller || slot.input.kind != kind || slot.input.index != index) continue;
    // The state before this event picks the edge of the axis's gap: with a threshold of 50 it goes
    // down past 55 percent and up again under 45.
    slot.state.Change(InputDown(slot.input, value, slot.state.raw()), ms, bindings_.debounceMs);
  }
}

void SdlControllers::Capture(Device& device, PadInputKind kind, int index, int value) {
  PadInput input{kind, index, 0, kPadAxisDefaultThreshold, device.name};
  if (kind == PadInputKind::Button) {
    // Only the press is captured, not the release.
    if (value == 0) return;
  } else if (kind == PadInputKind::Hat) {
    if (index >= static_cast<int>(device.captureHats.size())) return;
    const int was = device.captureHats[index];
    device.captureHats[index] = value;
    // One direction newly held; a diagonal reached from the centre gives none.
    const int added = value & ~was;
    if (added != kHatUp && added != kHatRight && added != kHatDown && added != kHatLeft) return;
    input.direction = added;
  } else {
    if (index >= static_cast<int>(device.captureAxes.size())) return;
    int& past = device.captureAxes[index];
    // A held axis gives no second press until it falls back under the gap. The event that frees it
    // ends here too, so a jump straight to the other side is captured only if a further event
    // still finds it there.
    if (past != 0) {
      const PadInput held{PadInputKind::Axis, index, past, kPadAxisDefaultThreshold, {}};
      if (!AxisHolds(held, value, true)) past = 0;
      return;
    }
    for (const int direction : {1, -1}) {
      const PadInput tried{PadInputKind::Axis, index, direction, kPadAxisDefaultThreshold, {}};
      if (AxisHolds(tried, value, false)) past = direction;
    }
    // Still near the centre: no press, and nothing to remember.
    if (past == 0) return;
    input.direction = past;
  }
  presses_.push_back(input);
}
