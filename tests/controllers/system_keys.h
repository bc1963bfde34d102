// Keys pressed through the system, as a keyboard's would come: through the X server (XTEST) to
// the window under the pointer, the game's window, which fills the test's screen; on Windows
// through SendInput to the window in front.
#pragma once

#include <string>

class SystemKeys {
 public:
  SystemKeys();  // throws when there is no display
  ~SystemKeys();
  SystemKeys(const SystemKeys&) = delete;
  SystemKeys& operator=(const SystemKeys&) = delete;
  // Key names as X writes them: "Up", "Down", "Left", "Right", "Return", "Escape", "w"; the
  // system has taken the event when this returns.
  void Down(const std::string& key);
  void Up(const std::string& key);

 private:
  void Send(const std::string& key, bool down);
  void* display_;  // the X server's connection; unused on Windows
};
