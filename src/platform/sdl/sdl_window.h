// The SDL host's window: its whole-number scale fitted to the screen, the canvas presented in it
// (letterboxed on a window of another size), and Alt+Enter's fullscreen.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <vector>

#include "platform/sdl/sdl_host.h"

class SdlWindow {
 public:
  void SetPresentation(const SdlPresentation& presentation) { presentation_ = presentation; }
  // Opens the window as the presentation asks, once SDL's video is up; nullptr, or what SDL could
  // not create ("window", "window surface").
  const char* Open(const char* caption);
  void Close();
  SDL_Window* sdl() const { return window_; }
  // Shows a 640 x 480 ARGB canvas.
  void Present(const uint32_t* argb);
  // Whether a frame has been shown since the window opened.
  bool framesShown() const { return framesShown_; }
  // Between the whole screen and the window at its scale.
  void ToggleFullscreen();
  // A window manager frames the window once it is shown, and may move it to another screen:
  // a scale that no longer fits with its frame is lowered to one that does. A scale lowered is
  // told once, when the window is first shown.
  void Refit();
  // The whole-number scale nearest the display's scaling (200 %: 2), so that the window keeps
  // about the size the system would have stretched it to.
  static int DisplayScale();

 private:
  void PresentScaled(const uint32_t* argb, SDL_Surface* surface);
  void RepeatPixels(const uint32_t* argb, SDL_Surface* surface, const SDL_Rect& picture, int scale);
  void ShowWindowed(int scale);
  int FitScale(int asked) const;

  SdlPresentation presentation_;
  SDL_Window* window_ = nullptr;
  std::vector<uint32_t> staging_;  // the canvas in the window's pixel format
  int askedScale_ = 1;             // the scale asked for, within window_scale.h's
  int scale_ = 1;                  // the windowed window's scale, fitted to the screen
  bool toldScale_ = false;         // a lowered scale is told once
  bool framesShown_ = false;
};
