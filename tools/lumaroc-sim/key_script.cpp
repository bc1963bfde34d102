#include "key_script.h"

#include <algorithm>
#include <sstream>

#include "input_file.h"

namespace {
struct KeyName {
  const char* name;
  int scanCode;
};
constexpr KeyName kKeyNames[] = {
    {"UP", 200},    {"DOWN", 208},    {"LEFT", 203},    {"RIGHT", 205},     {"W", 17},
    {"S", 31},      {"A", 30},        {"D", 32},        {"ENTER", 28},      {"KP_UP", 72},
    {"KP_DOWN", 80}, {"KP_LEFT", 75}, {"KP_RIGHT", 77}, {"KP_ENTER", 156},
};

bool ParseInt(const std::string& word, int& value) {
  if (word.empty()) return false;
  size_t used = 0;
  try {
    long v = std::stol(word, &used);
    if (used != word.size() || v < 0 || v > 100000000) return false;
    value = static_cast<int>(v);
  } catch (...) {
    return false;
  }
  return true;
}
}  // namespace

int ScanCodeOfKeyName(const std::string& name) {
  for (const KeyName& key : kKeyNames)
    if (name == key.name) return key.scanCode;
  return -1;
}

bool ParseKeyScript(const std::string& text, std::vector<KeyEvent>& events, std::string& error) {
  std::istringstream lines(text);
  std::string line;
  int number = 0;
  while (std::getline(lines, line)) {
    ++number;
    line = line.substr(0, line.find('#'));
    std::istringstream words(line);
    std::string frameWord, action, extra;
    if (!(words >> frameWord)) continue;
    KeyEvent event{0, -1, false, 0};
    const std::string where = "line " + std::to_string(number) + ": ";
    if (!ParseInt(frameWord, event.frame)) {
      error = where + "'" + Printable(frameWord) + "' is not a frame number";
      return false;
    }
    if (!(words >> action)) {
      error = where + "an event needs a key";
      return false;
    }
    if (action == "BLUR") {
      std::string ms;
      if (!(words >> ms) || !ParseInt(ms, event.stallMilliseconds)) {
        error = where + "BLUR needs a number of milliseconds";
        return false;
      }
    } else {
      if (action.size() < 2 || (action[0] != '+' && action[0] != '-')) {
        error = where + "'" + Printable(action) + "' is neither +KEY, -KEY nor BLUR";
        return false;
      }
      event.held = action[0] == '+';
      event.scanCode = ScanCodeOfKeyName(action.substr(1));
      if (event.scanCode < 0) {
        error = where + "unknown key '" + Printable(action.substr(1)) + "'";
        return false;
      }
    }
    if (words >> extra) {
      error = where + "unexpected '" + Printable(extra) + "'";
      return false;
    }
    events.push_back(event);
  }
  std::stable_sort(events.begin(), events.end(),
                   [](const KeyEvent& a, const KeyEvent& b) { return a.frame < b.frame; });
  return true;
}
