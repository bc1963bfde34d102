#include "platform/sdl/sdl_message_box.h"

#include <SDL.h>

bool SdlShowMessageBox(const char* caption, const char* text) {
  // Possible before SDL starts and after it ends: the box opens its own window.
  return SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, caption, text, nullptr) == 0;
}
