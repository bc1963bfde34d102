#include "platform/sdl/sdl_window.h"

#include <algorithm>
#include <cstring>

#include "os/log.h"
#include "os/os_process.h"
#include "platform/canvas.h"
#include "platform/sdl/window_fit.h"
#include "platform/sdl/window_icon.h"
#include "platform/window_scale.h"

const char* SdlWindow::Open(const char* caption) {
  // With no scale given, the display's; lowered to fit without a word, as nobody asked for it.
  askedScale_ = presentation_.scale > 0
                    ? std::clamp(presentation_.scale, kSmallestWindowScale, kLargestWindowScale)
                    : DisplayScale();
  scale_ = presentation_.fullscreen ? askedScale_ : FitScale(askedScale_);
  toldScale_ = presentation_.scale <= 0;
  const Uint32 flags = SDL_WINDOW_SHOWN | SDL_WINDOW_RESIZABLE |
                       (presentation_.fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
  int width = kCanvasWidth * scale_, height = kCanvasHeight * scale_;
  SDL_DisplayMode desktop;
  // Made as large as the screen, a fullscreen window covers it even where no window manager
  // takes the fullscreen request.
  if (presentation_.fullscreen && SDL_GetDesktopDisplayMode(0, &desktop) == 0) {
    width = desktop.w;
    height = desktop.h;
  }
  window_ = SDL_CreateWindow(caption, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width,
                             height, flags);
  if (window_ == nullptr) return "window";
  ShowWindowIcon(window_);
  // The canvas is drawn in software and only copied to the window each frame, straight into
  // the window's own pixels: no renderer, no texture to copy through, and no GL driver to load
  // (which SDL otherwise loads even for its software renderer).
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  if (SDL_GetWindowSurface(window_) == nullptr) return "window surface";
  return nullptr;
}

void SdlWindow::Close() {
  if (window_) SDL_DestroyWindow(window_);
  window_ = nullptr;
  framesShown_ = false;
}

void SdlWindow::Present(const uint32_t* argb) {
  SDL_Surface* surface = window_ != nullptr ? SDL_GetWindowSurface(window_) : nullptr;
  if (surface == nullptr) return;
  if (surface->w == kCanvasWidth && surface->h == kCanvasHeight) {
    if (SDL_MUSTLOCK(surface) && SDL_LockSurface(surface) != 0) return;
    SDL_ConvertPixels(kCanvasWidth, kCanvasHeight, SDL_PIXELFORMAT_ARGB8888, argb,
                      kCanvasWidth * 4, surface->format->format, surface->pixels, surface->pitch);
    if (SDL_MUSTLOCK(surface)) SDL_UnlockSurface(surface);
  } else {
    PresentScaled(argb, surface);
  }
  SDL_UpdateWindowSurface(window_);
  framesShown_ = true;
}

// The canvas on a window of another size, as LetterboxOf places it: no blur at a whole scale.
void SdlWindow::PresentScaled(const uint32_t* argb, SDL_Surface* surface) {
  const Letterbox box = LetterboxOf(surface->w, surface->h);
  SDL_Rect picture{box.picture.x, box.picture.y, box.picture.w, box.picture.h};
  const Uint32 black = SDL_MapRGB(surface->format, 0, 0, 0);
  for (const FitRect& bar : box.bars) {
    const SDL_Rect rect{bar.x, bar.y, bar.w, bar.h};
    if (rect.w > 0 && rect.h > 0) SDL_FillRect(surface, &rect, black);
  }
  if (box.scale >= 1 && surface->format->BytesPerPixel == 4) {
    RepeatPixels(argb, surface, picture, box.scale);
    return;
  }
  SDL_Surface* canvas = SDL_CreateRGBSurfaceWithFormatFrom(
      const_cast<uint32_t*>(argb), kCanvasWidth, kCanvasHeight, 32, kCanvasWidth * 4,
      SDL_PIXELFORMAT_ARGB8888);
  if (canvas == nullptr) return;
  SDL_SetSurfaceBlendMode(canvas, SDL_BLENDMODE_NONE);
  SDL_BlitScaled(canvas, nullptr, surface, &picture);
  SDL_FreeSurface(canvas);
}

// Whole-number scaling by repeating: each canvas row, converted to the window's format once,
// is widened into the window and then copied down scale - 1 more rows.
void SdlWindow::RepeatPixels(const uint32_t* argb, SDL_Surface* surface, const SDL_Rect& picture,
                             int scale) {
  staging_.resize(kCanvasWidth * kCanvasHeight);
  SDL_ConvertPixels(kCanvasWidth, kCanvasHeight, SDL_PIXELFORMAT_ARGB8888, argb, kCanvasWidth * 4,
                    surface->format->format, staging_.data(), kCanvasWidth * 4);
  if (SDL_MUSTLOCK(surface) && SDL_LockSurface(surface) != 0) return;
  auto* pixels = static_cast<uint8_t*>(surface->pixels);
  const size_t rowBytes = size_t(picture.w) * 4;
  for (int y = 0; y < kCanvasHeight; ++y) {
    uint8_t* first = pixels + size_t(picture.y + y * scale) * surface->pitch + size_t(picture.x) * 4;
    auto* out = reinterpret_cast<uint32_t*>(first);
    const uint32_t* in = staging_.data() + size_t(y) * kCanvasWidth;
    for (int x = 0; x < kCanvasWidth; ++x)
      for (int k = 0; k < scale; ++k) *out++ = in[x];
    for (int k = 1; k < scale; ++k) std::memcpy(first + size_t(k) * surface->pitch, first, rowBytes);
  }
  if (SDL_MUSTLOCK(surface)) SDL_UnlockSurface(surface);
}

// The window is sized for each state itself, so that where no window manager takes the
// request it still covers the screen, and comes back to its scale.
void SdlWindow::ToggleFullscreen() {
  if ((SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0) {
    SDL_SetWindowFullscreen(window_, 0);
    ShowWindowed(FitScale(scale_));
    return;
  }
  SDL_Rect screen;
  if (SDL_GetDisplayBounds(std::max(0, SDL_GetWindowDisplayIndex(window_)), &screen) == 0) {
    SDL_SetWindowPosition(window_, screen.x, screen.y);
    SDL_SetWindowSize(window_, screen.w, screen.h);
  }
  SDL_SetWindowFullscreen(window_, SDL_WINDOW_FULLSCREEN_DESKTOP);
}

void SdlWindow::Refit() {
  if ((SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0) return;
  const int fitted = FitScale(scale_);
  if (fitted < scale_) ShowWindowed(fitted);
  if (!toldScale_ && scale_ < askedScale_) {
    SDL_Rect usable{};
    SDL_GetDisplayUsableBounds(std::max(0, SDL_GetWindowDisplayIndex(window_)), &usable);
    ReportProblem("scale %d does not fit the screen's %d x %d: the window takes scale %d",
                  askedScale_, usable.w, usable.h, scale_);
  }
  toldScale_ = true;
}

void SdlWindow::ShowWindowed(int scale) {
  scale_ = scale;
  SDL_SetWindowSize(window_, kCanvasWidth * scale, kCanvasHeight * scale);
  SDL_SetWindowPosition(window_, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED);
}

// FittingScale on the window's screen, with its frame once the window is there (and a window
// manager has framed it).
int SdlWindow::FitScale(int asked) const {
  const int display = window_ != nullptr ? std::max(0, SDL_GetWindowDisplayIndex(window_)) : 0;
  SDL_Rect usable;
  if (SDL_GetDisplayUsableBounds(display, &usable) != 0) return asked;
  WindowFrame frame{0, 0, 0, 0};
  if (window_ != nullptr && SDL_GetWindowBordersSize(window_, &frame.top, &frame.left,
                                                     &frame.bottom, &frame.right) != 0)
    frame = {0, 0, 0, 0};
  return FittingScale(asked, usable.w, usable.h, frame);
}

int SdlWindow::DisplayScale() {
  return std::clamp((OsDisplayScalePercent() + 50) / 100, kSmallestWindowScale,
                    kLargestWindowScale);
}
