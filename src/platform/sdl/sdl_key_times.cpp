#include "platform/sdl/sdl_key_times.h"

#include "platform/sdl/system_key_time.h"

void SdlKeyTimes::Start() {
  pressed_.fill(-1);
  SDL_EventState(SDL_SYSWMEVENT, SDL_ENABLE);
  SDL_AddEventWatch(Watch, this);
}

void SdlKeyTimes::Stop() { SDL_DelEventWatch(Watch, this); }

bool SdlKeyTimes::PressTime(int sdlScancode, double& milliseconds) const {
  if (sdlScancode <= SDL_SCANCODE_UNKNOWN || sdlScancode >= SDL_NUM_SCANCODES ||
      pressed_[sdlScancode] < 0)
    return false;
  milliseconds = pressed_[sdlScancode];
  return true;
}

// Called as SDL queues each event. A system message stamps the key press SDL makes of it next;
// without one, SDL's own stamp of the event stands.
int SDLCALL SdlKeyTimes::Watch(void* keyTimes, SDL_Event* event) {
  static_cast<SdlKeyTimes*>(keyTimes)->Note(*event);
  return 0;
}

void SdlKeyTimes::Note(const SDL_Event& event) {
  if (event.type == SDL_SYSWMEVENT) {
    if (event.syswm.msg == nullptr || !SystemKeyPressAge(*event.syswm.msg, systemAge_))
      systemAge_ = -1;
    return;
  }
  if (event.type != SDL_KEYDOWN || event.key.repeat != 0) return;
  const double age = systemAge_ >= 0 ? systemAge_ : double(SDL_GetTicks() - event.key.timestamp);
  systemAge_ = -1;
  const int sdl = event.key.keysym.scancode;
  // Back across the 31-bit wrap, if it came between.
  const double pressed = clock_.PreciseMilliseconds() - age;
  if (sdl > 0 && sdl < SDL_NUM_SCANCODES)
    pressed_[sdl] = pressed >= 0 ? pressed : pressed + 2147483648.0;
}
