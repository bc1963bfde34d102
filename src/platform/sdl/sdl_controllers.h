// The SDL host's controllers: every joystick and game controller, present at start or plugged in
// later, each bound input holding the key of its action. Above the host a controller is only keys.
#pragma once

#include <SDL.h>

#include <bitset>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "platform/pad_bindings.h"
#include "platform/sdl/sdl_host.h"

class SdlControllers {
 public:
  void SetBindings(const PadBindings& bindings) { bindings_ = bindings; }
  void SetMappingFile(const std::string& path) { mappingFile_ = path; }
  // Opens SDL's joystick and game controller parts, reads the mapping file when there is one,
  // and opens the devices present.
  void Start();
  void Stop();  // closes every device and the parts
  bool started() const { return started_; }
  void Handle(const SDL_Event& event);
  // A frame boundary: what the next frame sees of every input.
  void EndFrame();
  // Whether a bound input holds this DirectInput key in the current frame.
  bool Holds(int scanCode) const { return scanCode >= 0 && scanCode < 256 && held_.test(scanCode); }
  // While capturing, every press of any device's button, hat direction or axis past half way is
  // kept for TakePress, bound or not.
  void CapturePresses(bool on);
  bool TakePress(PadInput& press);  // the input with its device's name

 private:
  // One bound input of a device and the actions (bits by action number) it holds.
  struct Slot {
    PadInput input;
    bool controller;  // input numbers SDL's game controller buttons and axes, not the device's own
    uint32_t actions;
    PadSwitch state;
  };
  struct Device {
    SDL_JoystickID id;
    SDL_Joystick* joystick;
    SDL_GameController* controller;  // only for a device played by the defaults
    std::string name;
    std::vector<Slot> slots;
    std::vector<int> captureAxes;  // per axis: the direction past half way, or 0
    std::vector<int> captureHats;  // per hat: its last value
  };
  void Add(int deviceIndex);
  void Remove(SDL_JoystickID id);
  Device* Find(SDL_JoystickID id);
  bool BindFromSettings(Device& device);  // whether any pad setting applies to the device
  void BindDefaults(Device& device);
  void Change(SDL_JoystickID id, PadInputKind kind, bool controller, int index, int value,
              uint32_t ms);
  void Capture(Device& device, PadInputKind kind, int index, int value);

  PadBindings bindings_;
  std::string mappingFile_ = kControllerMappingsFile;
  bool started_ = false;
  bool capturing_ = false;
  std::vector<std::unique_ptr<Device>> devices_;
  std::bitset<256> held_;
  std::deque<PadInput> presses_;
};
