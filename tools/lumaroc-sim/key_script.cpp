/*
 * Reads a key script's text in separate passes: ParseKeyScript takes the events and drops
 * everything after '#', while the other two functions look only at the settings lines, which are
 * such comments. The passes share no state and can run in any order. Errors name the line, counted
 * from 1 with blank and comment lines included.
 */
#include "key_script.h"

#include <algorithm>
#include <sstream>

#include "core/game_keys.h"
#include "input_file.h"
#include "os/number_text.h"
#include "shell/settings.h"

namespace {
bool ParseInt(const std::string& word, int& value) { return ParseWholeNumber(word, 0, 100000000, value); }
}  // namespace

// Appends to events without clearing it, and on an error leaves there the events read before the
// bad line.
bool ParseKeyScript(const std::string& text, std::vector<KeyEvent>& events, std::string& error) {
  std::istringstream lines(text);
  std::string line;
  int number = 0;
  while (std::getline(lines, line)) {
    ++number;
    // Without a '#' find gives npos and substr keeps the whole line.
    line = line.substr(0, line.find('#'));
    std::istringstream words(line);
    std::string frameWord, action, extra;
    if (!(words >> frameWord)) continue;
    KeyEvent event{0, -1, false, 0, false};
    const std::string where = "line " + std::to_string(number) + ": ";
    if (!ParseInt(frameWord, event.frame)) {
      error = where + "'" + Printable(frameWord) + "' is not a frame number";
      return false;
    }
    if (!(words >> action)) {
      error = where + "an event needs a key";
      return false;
    }
    if (action == "SONGEND") {
      event.songEnd = true;
    } else if (action == "BLUR") {
      std::string ms;
      if (!(words >> ms) || !ParseInt(ms, event.stallMilliseconds)) {
        error = where + "BLUR needs a number of milliseconds";
        return false;
      }
    } else {
      if (action.size() < 2 || (action[0] != '+' && action[0] != '-')) {
        error = where + "'" + Printable(action) + "' is neither +KEY, -KEY, BLUR nor SONGEND";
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
  // Stable, so events of one frame keep the order they were written in: "10 +A" then "10 -A" stays
  // a press followed by a release.
  std::stable_sort(events.begin(), events.end(),
                   [](const KeyEvent& a, const KeyEvent& b) { return a.frame < b.frame; });
  return true;
}

bool ReadKeyScriptSettings(const std::string& text, PlayerSettings& player, std::string& error) {
  std::istringstream lines(text);
  std::string line;
  Settings settings;
  for (int number = 1; std::getline(lines, line); ++number) {
    if (line.rfind(kReplaySettingsMark, 0) != 0) continue;
    if (!ApplyPlaySettingsWords(line.substr(sizeof kReplaySettingsMark - 1), settings, error)) {
      error = "line " + std::to_string(number) + ": " + Printable(error);
      return false;
    }
  }
  // Reached only when each settings line was good, so a failure leaves player untouched. Several
  // such lines add up, a later one overriding the values it names.
  player = settings.player;
  return true;
}

std::string KeyScriptSettingsWords(const std::string& text) {
  std::istringstream lines(text);
  std::string line, words;
  while (std::getline(lines, line)) {
    if (line.rfind(kReplaySettingsMark, 0) != 0) continue;
    // getline leaves the carriage return of a CRLF line in place.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    words = line.substr(sizeof kReplaySettingsMark - 1);
    const size_t start = words.find_first_not_of(' ');
    words = start == std::string::npos ? std::string() : words.substr(start);
  }
  return words;
}
