#include "platform/sdl/window_icon.h"

#include <SDL.h>

#include <cstddef>

#include "platform/png_decode.h"

// The PNG bytes of the icon, made from content/icons/ by the build.
extern const unsigned char kWindowIconPng[];
extern const size_t kWindowIconPngSize;

void ShowWindowIcon(SDL_Window* window) {
  Picture icon;
  if (!DecodePng(kWindowIconPng, kWindowIconPngSize, icon)) return;
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(
      icon.argb.data(), icon.width, icon.height, 32, icon.width * 4, SDL_PIXELFORMAT_ARGB8888);
  if (surface == nullptr) return;
  SDL_SetWindowIcon(window, surface);
  SDL_FreeSurface(surface);
}
