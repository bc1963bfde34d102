#include "core/titles_file.h"

#include <cstdint>
#include <cstdio>

#include "core/shift_jis_text.h"
#include "os/utf.h"

namespace {

void Add(TitlesFile* file, int line, bool error, const std::string& what) {
  file->findings.push_back(TitleFinding{line, error, what});
}

// Why the character at text[at] (length bytes, 0 when they are no UTF-8) shows as '?', naming
// it: the character itself where a terminal shows it as it is, and its code point, or the byte.
std::string WhyUnshown(const std::string& text, size_t at, size_t length) {
  char utf32[8];
  char name[64];
  if (length == 0 || ConvertCharset("UTF-8", "UTF-32LE", text.data() + at, length, utf32, sizeof utf32) != 4) {
    std::snprintf(name, sizeof name, "byte 0x%02X is not UTF-8 text", static_cast<uint8_t>(text[at]));
    return name;
  }
  uint32_t code = 0;
  for (int k = 3; k >= 0; --k) code = code << 8 | static_cast<uint8_t>(utf32[k]);
  if (code < 0x20 || (code >= 0x7F && code < 0xA0)) {
    std::snprintf(name, sizeof name, "the control character U+%04X has no glyph", static_cast<unsigned>(code));
    return name;
  }
  std::snprintf(name, sizeof name, "U+%04X", static_cast<unsigned>(code));
  // The marks that reorder the text around them are named by their code alone.
  const bool reorders = (code >= 0x2028 && code <= 0x202E) || (code >= 0x2066 && code <= 0x2069);
  return (reorders ? std::string(name) : "'" + text.substr(at, length) + "' (" + name + ")") +
         " is not in the game's character set (Shift-JIS)";
}

// One line into a title slot.
void ReadTitle(const std::string& line, int number, char* slot, TitlesFile* file) {
  const FittedText fitted = FitShiftJis(line.data(), line.size(), kTitleRoomPixels, kTitleTextSize, slot, kTitleBytes);
  if (fitted.replaced > 0) {
    const int more = fitted.replaced - 1;
    Add(file, number, true,
        WhyUnshown(line, fitted.firstReplacedAt, fitted.firstReplacedLength) + " and shows as '?'" +
            (more == 1 ? ", as does one more character of the line"
             : more > 1 ? ", as do " + std::to_string(more) + " more characters of the line"
                        : ""));
  }
  // The slot's byte limit is never reached before the panel's room, so the room is what is told.
  if (fitted.cut) {
    char shown[kTitleBytes * 4];  // what shows, in UTF-8: a '?' where the set lacks the character
    const long got = ConvertCharset("CP932", "UTF-8", slot, fitted.bytes, shown, sizeof shown);
    Add(file, number, true,
        "the title is cut after '" + std::string(shown, got > 0 ? static_cast<size_t>(got) : 0) +
            "': the panel has room for " + std::to_string(kTitleRoomPixels / kTitleTextSize) + " full-width or " +
            std::to_string(kTitleRoomPixels * 2 / kTitleTextSize) + " half-width characters");
  }
  if (fitted.bytes == 0 && fitted.replaced == 0) Add(file, number, false, "an empty title");
}

}  // namespace

void ReadTitlesFile(const std::string& bytes, TitlesFile* file) {
  std::string text = bytes.substr(0, kMaxTitlesFileBytes);
  if (text.compare(0, 3, "\xEF\xBB\xBF") == 0) text.erase(0, 3);
  std::vector<std::string> lines;
  for (size_t at = 0; at < text.size();) {
    size_t end = text.find('\n', at);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(at, end - at);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
    at = end + 1;
  }
  for (int song = 0; song < kSongCount; ++song) {
    if (static_cast<size_t>(song) < lines.size()) ReadTitle(lines[song], song + 1, file->titles[song], file);
    else file->titles[song][0] = '\0';
  }
  if (lines.size() < static_cast<size_t>(kSongCount)) {
    Add(file, static_cast<int>(lines.size()) + 1, true,
        "only " + std::to_string(lines.size()) + " lines: a title for each of the " + std::to_string(kSongCount) +
            " songs, one a line");
  }
  for (size_t k = kSongCount; k < lines.size(); ++k) {
    if (lines[k].find_first_not_of(" \t") == std::string::npos) continue;
    Add(file, static_cast<int>(k) + 1, true, "more than five titles: this line is never shown");
    break;
  }
  if (bytes.size() > kMaxTitlesFileBytes)
    Add(file, static_cast<int>(lines.size()), true, "the file is longer than " + std::to_string(kMaxTitlesFileBytes) + " bytes: the rest is never read");
}
