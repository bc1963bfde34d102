/*
 * Opens its own connection to the X server, then turns each key name into a keycode and sends it
 * as an XTEST press or release. Down and Up differ only in the flag they hand to Send.
 */
#include "system_keys.h"

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

#include <stdexcept>

namespace {
Display* X(void* display) { return static_cast<Display*>(display); }
}  // namespace

SystemKeys::SystemKeys() : display_(XOpenDisplay(nullptr)) {
  if (display_ == nullptr) throw std::runtime_error("no X display");
  const int screen = DefaultScreen(X(display_));
  // With X's focus set to follow the pointer, keys go to the window under it, so it is first put
  // mid-screen: (960, 540) on 1920x1080.
  XTestFakeMotionEvent(X(display_), screen, DisplayWidth(X(display_), screen) / 2,
                       DisplayHeight(X(display_), screen) / 2, CurrentTime);
  XSync(X(display_), False);
}

SystemKeys::~SystemKeys() { XCloseDisplay(X(display_)); }

void SystemKeys::Down(const std::string& key) { Send(key, true); }
void SystemKeys::Up(const std::string& key) { Send(key, false); }

void SystemKeys::Send(const std::string& key, bool down) {
  const KeySym sym = XStringToKeysym(key.c_str());
  // Keycode 0 is no key in X, so one check covers both an unknown name and a keysym missing from
  // the keyboard map.
  const KeyCode code = sym == NoSymbol ? 0 : XKeysymToKeycode(X(display_), sym);
  if (code == 0) throw std::runtime_error("no key " + key);
  XTestFakeKeyEvent(X(display_), code, down ? True : False, CurrentTime);
  XSync(X(display_), False);
}
