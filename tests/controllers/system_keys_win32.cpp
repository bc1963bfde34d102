/*
 * Sends key events through SendInput. Down and Up share one path, which finds the name in a fixed
 * table and throws if it is not there or the event is not accepted.
 */
#include "system_keys.h"

#include <windows.h>

#include <stdexcept>

namespace {

struct KeyName {
  const char* name;
  WORD virtualKey;
  WORD scanCode;  // set 1, extended keys with KEYEVENTF_EXTENDEDKEY
  bool extended;
};
constexpr KeyName kKeys[] = {
    {"Up", VK_UP, 0x48, true},         {"Down", VK_DOWN, 0x50, true},
    {"Left", VK_LEFT, 0x4B, true},     {"Right", VK_RIGHT, 0x4D, true},
    {"Return", VK_RETURN, 0x1C, false}, {"Escape", VK_ESCAPE, 0x01, false},
    {"w", 'W', 0x11, false},
};

}  // namespace

SystemKeys::SystemKeys() : display_(nullptr) {}
SystemKeys::~SystemKeys() = default;

void SystemKeys::Down(const std::string& key) { Send(key, true); }
void SystemKeys::Up(const std::string& key) { Send(key, false); }

void SystemKeys::Send(const std::string& key, bool down) {
  for (const KeyName& k : kKeys) {
    if (key != k.name) continue;
    INPUT input{};
    input.type = INPUT_KEYBOARD;
    input.ki.wVk = k.virtualKey;
    input.ki.wScan = k.scanCode;
    // The extended flag tells the arrows from the numeric keypad, which shares their scan codes:
    // 0x48 without it is keypad 8.
    input.ki.dwFlags = (down ? 0 : KEYEVENTF_KEYUP) | (k.extended ? KEYEVENTF_EXTENDEDKEY : 0);
    if (SendInput(1, &input, sizeof input) != 1) throw std::runtime_error("SendInput failed");
    return;
  }
  throw std::runtime_error("no key " + key);
}
