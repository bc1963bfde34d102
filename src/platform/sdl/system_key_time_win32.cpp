#include <windows.h>

#include "platform/sdl/system_key_time.h"

bool SystemKeyPressAge(const SDL_SysWMmsg& msg, double& ageMs) {
  if (msg.subsystem != SDL_SYSWM_WINDOWS) return false;
  const UINT message = msg.msg.win.msg;
  if (message != WM_KEYDOWN && message != WM_SYSKEYDOWN) return false;
  // SDL passes the message on from its window procedure, while it is the current message: its
  // time is the tick count when it was posted.
  const DWORD age = GetTickCount() - static_cast<DWORD>(GetMessageTime());
  ageMs = static_cast<double>(age);
  return age < 1000;
}
