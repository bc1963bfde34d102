/*
 * Keeps one X connection from constructor to destructor and passes both key directions through
 * Send, which looks up the keycode, fakes the event and waits for the server to process it.
 */
#include "x_keys.h"

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

#include <stdexcept>

XKeys::XKeys() : display_(XOpenDisplay(nullptr)) {
  if (display_ == nullptr) throw std::runtime_error("no X display");
  const int screen = DefaultScreen(display_);
  XTestFakeMotionEvent(display_, screen, DisplayWidth(display_, screen) / 2,
                       DisplayHeight(display_, screen) / 2, CurrentTime);
  XSync(display_, False);
}

XKeys::~XKeys() { XCloseDisplay(display_); }

void XKeys::Down(const std::string& key) { Send(key, true); }
void XKeys::Up(const std::string& key) { Send(key, false); }

void XKeys::Send(const std::string& key, bool down) {
  // Names are case-sensitive, and an unknown one gives NoSymbol. "W" and "w" normally share a
  // keycode, and no Shift is sent, so either presses the same plain key.
  const KeySym sym = XStringToKeysym(key.c_str());
  const KeyCode code = sym == NoSymbol ? 0 : XKeysymToKeycode(display_, sym);
  if (code == 0) throw std::runtime_error("no key " + key);
  XTestFakeKeyEvent(display_, code, down ? True : False, CurrentTime);
  XSync(display_, False);
}
