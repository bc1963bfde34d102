/*
 * Fills an ArtStyle from a text file of key = value lines. Two tables tie each key to the field it
 * sets, one for colours and one for texts, and the same tables then serve as the list of keys that
 * must be there. Reading stops at the first fault, with a message that names the file and, where
 * there is one, the line.
 */
#include "art_style.h"

#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "input_file.h"
#include "os/text_trim.h"

namespace art {
namespace {

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

bool ParseColour(const std::string& text, Rgba& colour) {
  // Exactly # and six digits: short forms such as #FFF are refused.
  if (text.size() != 7 || text[0] != '#') return false;
  uint32_t value = 0;
  for (size_t i = 1; i < 7; ++i) {
    const int d = HexDigit(text[i]);
    if (d < 0) return false;
    // Each digit moves the earlier ones up four bits, so "#12AB00" ends as 0x12AB00.
    value = value << 4 | static_cast<uint32_t>(d);
  }
  // Reached only when all six digits were good, so a bad value leaves the colour as it was.
  colour = Hex(value);
  return true;
}

}  // namespace

bool LoadArtStyle(const std::string& path, ArtStyle* out, std::string* error) {
  ArtStyle& style = *out;
  // The tables point into *out, so values are stored as they are read and a failed load can leave
  // the style partly filled. A key added here becomes required as well.
  std::map<std::string, Rgba*> colours = {{"colour.ink", &style.ink},
                                          {"colour.plate", &style.plate},
                                          {"colour.neon", &style.neon},
                                          {"colour.accent", &style.accent},
                                          {"colour.arrowSet", &style.arrowSet},
                                          {"colour.secondSet", &style.secondSet},
                                          {"colour.good", &style.good},
                                          {"colour.digitTop", &style.digitTop},
                                          {"colour.digitBottom", &style.digitBottom},
                                          {"colour.panelTop", &style.panelTop},
                                          {"colour.panelBottom", &style.panelBottom}};
  for (int g = 0; g < 10; ++g) colours["colour.grade" + std::to_string(g)] = &style.grade[g];
  std::map<std::string, std::string*> texts = {
      {"text.titleWord", &style.titleWord}, {"text.titleTagline", &style.titleTagline},
      {"text.level1", &style.levelName[0]}, {"text.level2", &style.levelName[1]},
      {"text.keys1", &style.levelKeys[0]},  {"text.keys2", &style.levelKeys[1]},
      {"text.best", &style.labels[0]},      {"text.score", &style.labels[1]},
      {"text.grade", &style.labels[2]}};

  std::string text;
  if (!ReadInputFile(path, &text, error)) return false;
  std::istringstream in(text);
  std::map<std::string, int> seen;
  std::string line;
  // Blank lines and comments are counted too, so the number matches what an editor shows.
  for (int number = 1; std::getline(in, line); ++number) {
    const std::string where = path + ":" + std::to_string(number) + ": ";
    const std::string content = Trim(line);
    if (content.empty() || content[0] == '#') continue;
    // Splits at the first =, so a text may itself contain one: "text.best = A=B" gives "A=B".
    const size_t eq = content.find('=');
    if (eq == std::string::npos) {
      *error = where + "expected key = value";
      return false;
    }
    const std::string key = Trim(content.substr(0, eq)), value = Trim(content.substr(eq + 1));
    // The count is 0 the first time a key comes and 1 the second time, which is refused even if
    // the value is the same.
    if (seen[key]++ > 0) {
      *error = where + key + " is given twice";
      return false;
    }
    if (colours.count(key) != 0) {
      if (!ParseColour(value, *colours[key])) {
        *error = where + key + ": expected a colour #RRGGBB";
        return false;
      }
    } else if (texts.count(key) != 0) {
      *texts[key] = value;
    } else {
      *error = where + "unknown key " + key;
      return false;
    }
  }
  // Colours come before texts, each in the sorted order of its map, and only the first missing key
  // is reported. A text key with nothing after its = counts as given.
  std::vector<std::string> keys;
  for (const auto& entry : colours) keys.push_back(entry.first);
  for (const auto& entry : texts) keys.push_back(entry.first);
  for (const std::string& key : keys)
    if (seen.count(key) == 0) {
      *error = path + ": " + key + " is missing";
      return false;
    }
  return true;
}

}  // namespace art
