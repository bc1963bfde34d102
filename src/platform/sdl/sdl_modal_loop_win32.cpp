// Windows moves and resizes a window by its frame in a loop of its own inside the window
// procedure (between WM_ENTERSIZEMOVE and WM_EXITSIZEMOVE), and the same holds for the window
// menu's loop: SDL's event pump does not return meanwhile. The window's procedure is wrapped to
// tell of those loops.
#include <windows.h>

#include <SDL_syswm.h>

#include "platform/sdl/sdl_modal_loop.h"

namespace {

struct Watch {
  WNDPROC inner = nullptr;
  void (*changed)(bool) = nullptr;
};
Watch watch;  // one game window

LRESULT CALLBACK WatchingProcedure(HWND window, UINT message, WPARAM w, LPARAM l) {
  if (message == WM_ENTERSIZEMOVE || message == WM_ENTERMENULOOP) watch.changed(true);
  const LRESULT result = CallWindowProcW(watch.inner, window, message, w, l);
  if (message == WM_EXITSIZEMOVE || message == WM_EXITMENULOOP) watch.changed(false);
  return result;
}

}  // namespace

void WatchModalLoops(SDL_Window* window, void (*changed)(bool inLoop)) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_WINDOWS) return;
  HWND handle = info.info.win.window;
  watch.changed = changed;
  watch.inner = reinterpret_cast<WNDPROC>(
      SetWindowLongPtrW(handle, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(WatchingProcedure)));
}
