#include "core/titles_file.h"

#include <cstdint>
#include <cstdio>
#include <cstring>

#include "os/utf.h"

namespace {

// Length of the UTF-8 sequence starting at text[at], 0 when it is not one.
size_t SequenceLength(const std::string& text, size_t at) {
  const auto lead = static_cast<uint8_t>(text[at]);
  const size_t length = lead < 0x80 ? 1 : (lead >> 5) == 6 ? 2 : (lead >> 4) == 14 ? 3 : (lead >> 3) == 30 ? 4 : 0;
  if (length == 0 || at + length > text.size()) return 0;
  for (size_t k = 1; k < length; ++k)
    if ((static_cast<uint8_t>(text[at + k]) >> 6) != 2) return 0;
  return length;
}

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
  size_t used = 0;
  int pixels = 0;
  int replaced = 0;
  std::string firstReplaced;
  std::string shown;  // the title as it shows, in UTF-8
  bool cut = false;
  for (size_t at = 0; at < line.size();) {
    const size_t length = SequenceLength(line, at);
    char converted[8];
    long bytes = -1;
    const auto lead = static_cast<uint8_t>(line[at]);
    // Control characters have no glyph: they are shown as '?' like characters the set lacks.
    if (length > 0 && lead >= 0x20 && lead != 0x7F)
      bytes = ConvertCharset("UTF-8", "CP932", line.data() + at, length, converted, sizeof converted);
    const size_t next = at + (length > 0 ? length : 1);
    const bool lacking = bytes <= 0 || bytes > 2;
    if (lacking) {
      converted[0] = '?';
      bytes = 1;
    }
    const int width = static_cast<int>(bytes) * kTitleTextSize / 2;
    if (used + static_cast<size_t>(bytes) > kTitleBytes - 1 || pixels + width > kTitleRoomPixels) {
      cut = true;
      break;
    }
    if (lacking && replaced++ == 0) firstReplaced = WhyUnshown(line, at, length);
    shown += lacking ? std::string("?") : line.substr(at, next - at);
    std::memcpy(slot + used, converted, static_cast<size_t>(bytes));
    used += static_cast<size_t>(bytes);
    pixels += width;
    at = next;
  }
  slot[used] = '\0';
  if (replaced > 0) {
    Add(file, number, true,
        firstReplaced + " and shows as '?'" +
            (replaced == 2 ? ", as does one more character of the line"
             : replaced > 2 ? ", as do " + std::to_string(replaced - 1) + " more characters of the line"
                            : ""));
  }
  // The slot's byte limit is never reached before the panel's room, so the room is what is told.
  if (cut)
    Add(file, number, true,
        "the title is cut after '" + shown + "': the panel has room for " +
            std::to_string(kTitleRoomPixels / kTitleTextSize) + " full-width or " +
            std::to_string(kTitleRoomPixels * 2 / kTitleTextSize) + " half-width characters");
  if (used == 0 && replaced == 0) Add(file, number, false, "an empty title");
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
