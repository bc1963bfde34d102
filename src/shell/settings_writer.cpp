#include "shell/settings_writer.h"

#include "os/os_file.h"
#include "os/utf.h"
#include "shell/game_folder.h"
#include "shell/settings.h"

namespace {

constexpr char kSpaces[] = " \t\r";

// A line as the reader sees it: the name of the setting it sets, and where its value and its
// comment start; no name when it sets none.
struct LineParts {
  std::string name;
  size_t valueStart = 0;  // just past the '='
  size_t tailStart = 0;   // the blanks before the comment and the comment, or the '\r'
};

LineParts PartsOf(const std::string& line) {
  LineParts parts;
  const size_t hash = line.find('#');
  const std::string setting = line.substr(0, hash);
  const size_t equals = setting.find('=');
  if (equals == std::string::npos) return parts;
  const size_t first = setting.find_first_not_of(kSpaces);
  const size_t last = setting.find_last_not_of(kSpaces, equals == 0 ? 0 : equals - 1);
  if (first == equals || last == std::string::npos || last < first) return parts;
  parts.name = setting.substr(first, last - first + 1);
  parts.valueStart = equals + 1;
  const size_t valueEnd = setting.find_last_not_of(kSpaces);
  parts.tailStart = valueEnd == std::string::npos || valueEnd < equals ? equals + 1 : valueEnd + 1;
  if (hash == std::string::npos) {
    // Only a '\r' of a CRLF ending stays after the value; other blanks go with the old value.
    parts.tailStart = !line.empty() && line.back() == '\r' ? line.size() - 1 : line.size();
  }
  return parts;
}

}  // namespace

std::string SettingsTextWith(const std::string& text, const std::vector<SettingValue>& values) {
  constexpr char kByteOrderMark[] = "\xEF\xBB\xBF";
  const size_t start = text.rfind(kByteOrderMark, 0) == 0 ? sizeof kByteOrderMark - 1 : 0;
  std::vector<bool> placed(values.size(), false);
  std::string result = text.substr(0, start);
  for (size_t at = start; at < text.size();) {
    const size_t newline = text.find('\n', at);
    const size_t end = newline == std::string::npos ? text.size() : newline + 1;
    std::string line = text.substr(at, end - at);
    const bool ended = !line.empty() && line.back() == '\n';
    if (ended) line.pop_back();
    const LineParts parts = PartsOf(line);
    for (size_t i = 0; i < values.size() && !parts.name.empty(); ++i) {
      if (placed[i] || parts.name != values[i].name) continue;
      placed[i] = true;
      line = line.substr(0, parts.valueStart) + " " + values[i].value + line.substr(parts.tailStart);
      break;
    }
    result += line + (ended ? "\n" : "");
    at = end;
  }
  const std::string ending = text.find("\r\n") != std::string::npos ? "\r\n" : "\n";
  if (result.size() > start && result.back() != '\n') result += ending;
  for (size_t i = 0; i < values.size(); ++i)
    if (!placed[i]) result += values[i].name + " = " + values[i].value + ending;
  return result;
}

std::vector<SettingValue> SettingValuesOf(const std::string& lines) {
  std::vector<SettingValue> values;
  for (size_t at = 0; at < lines.size();) {
    const size_t newline = lines.find('\n', at);
    const size_t end = newline == std::string::npos ? lines.size() : newline;
    const std::string line = lines.substr(at, end - at);
    const LineParts parts = PartsOf(line);
    if (!parts.name.empty()) {
      const std::string value = line.substr(parts.valueStart, parts.tailStart - parts.valueStart);
      const size_t first = value.find_first_not_of(kSpaces);
      if (first != std::string::npos) values.push_back({parts.name, value.substr(first)});
    }
    at = end + 1;
  }
  return values;
}

std::string WriteSettingValues(const std::string& path, const std::vector<SettingValue>& values) {
  // A value comes partly from outside (a controller's name): one that would end its line or
  // start a comment would write another setting than the one asked for.
  for (const SettingValue& value : values)
    for (const char byte : value.name + value.value)
      if (static_cast<unsigned char>(byte) < 0x20 || byte == 0x7F || byte == '#')
        return "cannot save " + Printable(value.name) + " in " + path +
               ": its value holds a control byte or '#'";
  std::string text;
  ReadSettingsBytes(path, text);
  const size_t slash = path.find_last_of("/\\");
  if (slash != std::string::npos && slash > 0) MakeFolderPath(path.substr(0, slash));
  const std::string written = SettingsTextWith(text, values);
  if (OsReplaceFile(Utf16FromUtf8(path).c_str(), written.data(), written.size()) != 0)
    return "cannot write " + path + ": " + OsLastErrorText();
  return {};
}
