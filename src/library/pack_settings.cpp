/*
 * Reads the text row by row, remembering the current section, and acts only on SyncOffset rows
 * under [Group]; names and values match in either letter case. Other rows are passed over, while a
 * bad value stops the reading.
 */
#include "library/pack_settings.h"

#include <cctype>

#include "os/utf.h"

namespace {

std::string Trimmed(const std::string& s) {
  const size_t start = s.find_first_not_of(" \t\r");
  // A blank row has no first character to cut from, so it becomes empty here.
  if (start == std::string::npos) return "";
  return s.substr(start, s.find_last_not_of(" \t\r") - start + 1);
}

std::string Upper(std::string s) {
  for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

}  // namespace

bool ReadPackSettings(const std::string& text, PackSettings* settings, int* line, std::string* error) {
  *settings = PackSettings();
  std::string section;
  int number = 0;
  for (size_t at = 0; at < text.size();) {
    size_t end = text.find('\n', at);
    if (end == std::string::npos) end = text.size();
    const std::string row = Trimmed(text.substr(at, end - at));
    at = end + 1;
    ++number;
    if (row.size() >= 2 && row.front() == '[' && row.back() == ']') {
      section = Upper(Trimmed(row.substr(1, row.size() - 2)));
      continue;
    }
    const size_t equals = row.find('=');
    if (section != "GROUP" || equals == std::string::npos || Upper(Trimmed(row.substr(0, equals))) != "SYNCOFFSET")
      continue;
    const std::string value = Upper(Trimmed(row.substr(equals + 1)));
    // Reading goes on after a good value, so of several SyncOffset rows the last one counts.
    if (value == "ITG" || value == "NULL") {
      settings->syncOffsetMs = value == "ITG" ? 9 : 0;
      continue;
    }
    *settings = PackSettings();
    *line = number;
    *error = "SyncOffset '" + Printable(Trimmed(row.substr(equals + 1))) + "' is neither ITG nor NULL; taken as NULL";
    return false;
  }
  return true;
}
