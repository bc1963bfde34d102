// Keys pressed through the X server (XTEST), as a keyboard's would come, to the window under
// the pointer: the game's window, which fills the test's screen.
#pragma once

#include <string>

struct _XDisplay;

class XKeys {
 public:
  XKeys();  // throws when there is no display
  ~XKeys();
  XKeys(const XKeys&) = delete;
  XKeys& operator=(const XKeys&) = delete;
  // keysym names as X writes them: "Up", "Return", "Escape", "w"; the server has taken the
  // event when this returns.
  void Down(const std::string& key);
  void Up(const std::string& key);

 private:
  void Send(const std::string& key, bool down);
  _XDisplay* display_;
};
