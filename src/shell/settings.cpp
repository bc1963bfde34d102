#include "shell/settings.h"

#include <cctype>
#include <cmath>
#include <iterator>
#include <map>
#include <sstream>

#include "core/game_keys.h"
#include "os/number_text.h"
#include "os/os_file.h"
#include "os/utf.h"

namespace {

constexpr int kEscapeScanCode = 1;

// Outside bytes as a message quotes them: control bytes escaped, a long text cut.
std::string Quoted(const std::string& text) { return "'" + Printable(text) + "'"; }

// A yes or a no, in any of the ways a person writes them; false for anything else.
bool ParseYesNo(const std::string& text, bool& value) {
  std::string lower = text;
  for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  for (const char* yes : {"yes", "true", "on", "1"})
    if (lower == yes) return value = true, true;
  for (const char* no : {"no", "false", "off", "0"})
    if (lower == no) return value = false, true;
  return false;
}

std::string ApplyYesNo(const std::string& text, bool& value) {
  return ParseYesNo(text, value) ? std::string() : Quoted(text) + " is neither yes nor no";
}

std::string WholeError(const std::string& text, int low, int high) {
  return Quoted(text) + " is not a whole number from " + std::to_string(low) + " to " +
         std::to_string(high);
}

std::string ApplyWhole(const std::string& text, int low, int high, int& value) {
  return ParseWholeNumber(text, low, high, value) ? std::string() : WholeError(text, low, high);
}

std::string ApplyKey(Settings& settings, const Setting& key, const std::string& value) {
  std::string upper = value;
  for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  const int code = ScanCodeOfKeyName(upper);
  if (code < 0) return Quoted(value) + " is not a key name";
  if (key.playKey >= 0) settings.player.playKeys[key.playKey] = code;
  if (key.menuKey >= 0) settings.player.menuKeys[key.menuKey] = code;
  return {};
}

int KeyOf(const Settings& settings, const Setting& key) {
  return key.playKey >= 0 ? settings.player.playKeys[key.playKey]
                          : settings.player.menuKeys[key.menuKey];
}

bool IsKey(const Setting& setting) { return setting.playKey >= 0 || setting.menuKey >= 0; }

// A controller binding: the inputs that hold an action's key.
template <int action>
std::string ApplyPad(Settings& settings, const std::string& value) {
  return ParsePadInputs(value, settings.pads.inputs[action]);
}

constexpr char kPadInputs[] = "INPUTS";

// Every setting, one row each. To add one: give Settings its field and add its row here (name,
// values, default, where it is read, one line of help, how its text is taken); the file, the
// command line, --help and docs/settings.md (`cmake --build build --target settings-doc`) all
// follow. A key's row names its key number among the play keys and the menu keys instead.
constexpr Setting kSettings[] = {
    {"scale", "1..8", nullptr, kFileAndLine,
     "the window at this whole-number scale of 640 x 480 (default 1; on Windows the scale "
     "nearest the display's scaling)",
     [](Settings& s, const std::string& v) { return ApplyWhole(v, 1, 8, s.scale); }},
    {"fullscreen", "yes|no", "no", kFileAndLine,
     "the whole screen, the picture letterboxed (Alt+Enter toggles)",
     [](Settings& s, const std::string& v) -> std::string {
       return ApplyYesNo(v, s.fullscreen);
     }},
    {"offset", "MS", "0", kFileAndLine,
     "starts the music MS milliseconds early (late if negative), -200..200",
     [](Settings& s, const std::string& v) {
       std::string error = ApplyWhole(v, -200, 200, s.offsetMs);
       // Whole frames of the 60 a second, rounded.
       s.player.musicLeadFrames = static_cast<int>(std::lround(s.offsetMs * 60 / 1000.0));
       s.player.offsetMs = s.offsetMs;
       return error;
     }},
    {"visual_offset", "MS", "0", kFileAndLine,
     "draws the notes MS milliseconds further along (back if negative), for a late display, -200..200",
     [](Settings& s, const std::string& v) {
       std::string error = ApplyWhole(v, -200, 200, s.visualOffsetMs);
       s.player.visualLeadFrames = static_cast<int>(std::lround(s.visualOffsetMs * 60 / 1000.0));
       return error;
     }},
    {"timing", "yes|no", "no", kFileAndLine, "the result screen shows how early or late each note was hit",
     [](Settings& s, const std::string& v) -> std::string {
       return ApplyYesNo(v, s.player.timingPanel);
     }},
    {"music_volume", "0..100", "100", kFileAndLine, "percent of the music's own volume",
     [](Settings& s, const std::string& v) { return ApplyWhole(v, 0, 100, s.player.musicVolume); }},
    {"effects_volume", "0..100", "100", kFileAndLine, "percent of the sound effects' own volume",
     [](Settings& s, const std::string& v) { return ApplyWhole(v, 0, 100, s.player.effectsVolume); }},
    {"record", "FILE", nullptr, kFileAndLine,
     "writes the session's keys to FILE, a key script for lumaroc-sim",
     [](Settings& s, const std::string& v) -> std::string {
       s.record = v;
       return {};
     }},
    {"pad.up", kPadInputs, nullptr, kFileAndLine,
     "controller: play up (button N, hat up, axis N+ ...; see docs)", &ApplyPad<0>},
    {"pad.down", kPadInputs, nullptr, kFileAndLine, "controller: play down", &ApplyPad<1>},
    {"pad.left", kPadInputs, nullptr, kFileAndLine, "controller: play left", &ApplyPad<2>},
    {"pad.right", kPadInputs, nullptr, kFileAndLine, "controller: play right", &ApplyPad<3>},
    {"pad.up2", kPadInputs, nullptr, kFileAndLine, "controller: play, second set: up",
     &ApplyPad<4>},
    {"pad.down2", kPadInputs, nullptr, kFileAndLine, "controller: play, second set: down",
     &ApplyPad<5>},
    {"pad.left2", kPadInputs, nullptr, kFileAndLine, "controller: play, second set: left",
     &ApplyPad<6>},
    {"pad.right2", kPadInputs, nullptr, kFileAndLine, "controller: play, second set: right",
     &ApplyPad<7>},
    {"pad.enter", kPadInputs, nullptr, kFileAndLine, "controller: Enter", &ApplyPad<kPadEnter>},
    {"pad.menu_up", kPadInputs, nullptr, kFileAndLine, "controller: song select up",
     &ApplyPad<kPadMenuUp>},
    {"pad.menu_down", kPadInputs, nullptr, kFileAndLine, "controller: song select down",
     &ApplyPad<kPadMenuUp + 1>},
    {"pad.menu_left", kPadInputs, nullptr, kFileAndLine, "controller: song select left",
     &ApplyPad<kPadMenuUp + 2>},
    {"pad.menu_right", kPadInputs, nullptr, kFileAndLine, "controller: song select right",
     &ApplyPad<kPadMenuUp + 3>},
    {"pad.escape", kPadInputs, nullptr, kFileAndLine, "controller: Escape", &ApplyPad<kPadEscape>},
    {"pad.debounce", "0..100", "0", kFileAndLine,
     "a controller input changing again within MS ms is not taken",
     [](Settings& s, const std::string& v) { return ApplyWhole(v, 0, 100, s.pads.debounceMs); }},
    {"map-pad", nullptr, nullptr, kLineOnly,
     "asks for a controller input for each action, prints the pad lines, saves them when told",
     [](Settings& s, const std::string&) -> std::string {
       s.mapPad = true;
       return {};
     }},
    {"calibrate", nullptr, nullptr, kLineOnly,
     "taps along to a steady click, then to a silent flash, and prints the offset and visual_offset to set",
     [](Settings& s, const std::string&) -> std::string {
       s.calibrate = true;
       return {};
     }},
    {"dir", "DIR", nullptr, kLineOnly,
     "runs in the game folder DIR (it holds load.fds or load/, and data/)",
     [](Settings& s, const std::string& v) -> std::string {
       s.dir = v;
       return {};
     }},
    {"version", nullptr, nullptr, kLineOnly, "prints the version",
     [](Settings& s, const std::string&) -> std::string {
       s.version = true;
       return {};
     }},
    {"help", nullptr, nullptr, kLineOnly, "prints this help",
     [](Settings& s, const std::string&) -> std::string {
       s.help = true;
       return {};
     }},
    {"key.up", "KEY", "UP", kFileAndLine, "play: up", nullptr, 0, -1},
    {"key.down", "KEY", "DOWN", kFileAndLine, "play: down", nullptr, 1, -1},
    {"key.left", "KEY", "LEFT", kFileAndLine, "play: left", nullptr, 2, -1},
    {"key.right", "KEY", "RIGHT", kFileAndLine, "play: right", nullptr, 3, -1},
    {"key.up2", "KEY", "W", kFileAndLine, "play, second set: up", nullptr, 4, -1},
    {"key.down2", "KEY", "S", kFileAndLine, "play, second set: down", nullptr, 5, -1},
    {"key.left2", "KEY", "A", kFileAndLine, "play, second set: left", nullptr, 6, -1},
    {"key.right2", "KEY", "D", kFileAndLine, "play, second set: right", nullptr, 7, -1},
    {"key.enter", "KEY", "ENTER", kFileAndLine, "Enter on the title, the song select, the result",
     nullptr, kEnterKey, kEnterKey},
    {"key.menu_up", "KEY", "UP", kFileAndLine, "song select: up", nullptr, -1, 0},
    {"key.menu_down", "KEY", "DOWN", kFileAndLine, "song select: down", nullptr, -1, 1},
    {"key.menu_left", "KEY", "LEFT", kFileAndLine, "song select: left, back", nullptr, -1, 2},
    {"key.menu_right", "KEY", "RIGHT", kFileAndLine, "song select: right, back", nullptr, -1, 3},
};

// What a song pack's own settings file may set: how its songs sound and what their result
// shows. Every other setting, and any setting added later, is the player's alone.
constexpr const char* kPackSettings[] = {"timing", "music_volume", "effects_volume"};

const Setting* FindSetting(const std::string& name) {
  for (const Setting& setting : kSettings)
    if (name == setting.name) return &setting;
  return nullptr;
}

std::string Trim(const std::string& text) {
  const size_t first = text.find_first_not_of(" \t\r");
  if (first == std::string::npos) return {};
  return text.substr(first, text.find_last_not_of(" \t\r") - first + 1);
}

std::string Apply(Settings& settings, const Setting& setting, const std::string& value) {
  return IsKey(setting) ? ApplyKey(settings, setting, value) : setting.apply(settings, value);
}

const char* NameOfKey(int scanCode) {
  const char* name = KeyNameOfScanCode(scanCode);
  return name != nullptr ? name : "?";
}

}  // namespace

std::string ApplySetting(Settings& settings, const std::string& name, const std::string& value) {
  const Setting* setting = FindSetting(name);
  if (setting == nullptr || setting->where != kFileAndLine) return "unknown setting " + Quoted(name);
  return Apply(settings, *setting, value);
}

bool PackMaySet(const std::string& name) {
  for (const char* allowed : kPackSettings)
    if (name == allowed) return true;
  return false;
}

std::string PackSettingsText() {
  std::string text;
  for (size_t i = 0; i < std::size(kPackSettings); ++i)
    text += (i == 0 ? "" : i + 1 == std::size(kPackSettings) ? " and " : ", ") +
            std::string(kPackSettings[i]);
  return text;
}

void ReadSettingsText(const std::string& text, const std::string& fileName, Settings& settings,
                      std::vector<std::string>& problems, SettingsSource source) {
  // A file saved with a byte-order mark (Notepad's UTF-8) starts with it: it is no part of the
  // first setting's name.
  constexpr char kByteOrderMark[] = "\xEF\xBB\xBF";
  const size_t start = text.rfind(kByteOrderMark, 0) == 0 ? sizeof kByteOrderMark - 1 : 0;
  // A file with control bytes in it is no settings file a person wrote (a binary, a file saved
  // under the wrong name): it is told in one line and left unread.
  for (size_t at = start; at < text.size(); ++at) {
    const auto byte = static_cast<unsigned char>(text[at]);
    if ((byte < 0x20 && byte != '\t' && byte != '\n' && byte != '\r') || byte == 0x7F) {
      problems.push_back(fileName + ": not a settings file: byte " + std::to_string(at + 1) +
                         " is " + Printable(text.substr(at, 1)) +
                         ", not text; none of its lines is read");
      return;
    }
  }
  std::istringstream lines(text.substr(start));
  std::string line;
  std::map<std::string, int> seenOn;
  // A long file of lines that cannot be used costs a screenful, not its length.
  size_t toldCount = 0;
  int untold = 0;
  const auto told = [&problems, &toldCount, &untold](const std::string& problem) {
    if (toldCount++ < kMostProblemsTold) {
      problems.push_back(problem);
    } else {
      ++untold;
    }
  };
  for (int number = 1; std::getline(lines, line); ++number) {
    line = Trim(line.substr(0, line.find('#')));
    if (line.empty()) continue;
    const std::string where = fileName + ":" + std::to_string(number) + ": ";
    const size_t equals = line.find('=');
    if (equals == std::string::npos) {
      told(where + Quoted(line) + " is not `name = value`");
      continue;
    }
    const std::string name = Trim(line.substr(0, equals));
    const std::string value = Trim(line.substr(equals + 1));
    if (seenOn.count(name) != 0) {
      told(where + Printable(name) + " was already set on line " + std::to_string(seenOn[name]));
      continue;
    }
    // A bad value leaves the setting as it was.
    Settings tried = settings;
    const std::string error = ApplySetting(tried, name, value);
    if (!error.empty()) {
      told(where + error);
      continue;
    }
    if (source == SettingsSource::kPack && !PackMaySet(name)) {
      told(where + Printable(name) + " is the player's to set, in the player's own " +
           kSettingsFileName + ", not a song pack's");
      continue;
    }
    settings = tried;
    seenOn[name] = number;
  }
  if (untold > 0)
    problems.push_back(fileName + ": " + std::to_string(untold) + " more line" +
                       (untold == 1 ? "" : "s") + " that cannot be used");
}

bool ReadSettingsBytes(const std::string& path, std::string& text) {
  // Through the OS's UTF-16 calls: the path of an installed game's file is the player's, in
  // any script.
  const OsFile file = OsCreateFileForRead(Utf16FromUtf8(path).c_str());
  if (file == nullptr) return false;
  char block[4096];
  for (int64_t read; (read = OsReadFile(file, block, sizeof block)) > 0;)
    text.append(block, static_cast<size_t>(read));
  OsCloseHandle(file);
  return true;
}

void ReadSettingsFile(const std::string& path, Settings& settings,
                      std::vector<std::string>& problems, SettingsSource source) {
  std::string text;
  if (ReadSettingsBytes(path, text)) ReadSettingsText(text, path, settings, problems, source);
}

bool ApplySettingsArguments(int argc, const char* const* argv, Settings& settings,
                            std::string& error) {
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    const size_t equals = arg.find('=');
    const std::string name = arg.substr(0, equals);
    const bool dashed = name.rfind("--", 0) == 0;
    const Setting* setting = dashed ? FindSetting(name.substr(2)) : nullptr;
    if (setting == nullptr) {
      error = arg[0] == '-' ? "unknown option " + Quoted(arg) : "unexpected argument " + Quoted(arg);
      return false;
    }
    std::string value;
    if (setting->values != nullptr) {
      if (equals != std::string::npos) {
        value = arg.substr(equals + 1);
      } else if (i + 1 < argc) {
        value = argv[++i];
      }
      if (value.empty()) {
        error = Printable(name) + " needs a value: " + setting->values;
        return false;
      }
    } else if (equals != std::string::npos) {
      error = Printable(name) + " takes no value";
      return false;
    }
    const std::string problem = Apply(settings, *setting, value);
    if (!problem.empty()) {
      error = Printable(name) + ": " + problem;
      return false;
    }
  }
  return true;
}

namespace {
// Two actions of one key set on one key, by their key numbers; the second -1 when the first holds
// Escape's key.
struct KeyClash {
  const char* set;  // "play keys" or "menu keys"; nullptr: none
  bool play;
  int first, second, code;
};

KeyClash FindKeyClash(const PlayerSettings& player) {
  struct KeySet {
    const char* what;
    bool play;
    const int* codes;
    std::vector<int> keyNumbers;
  };
  const KeySet sets[] = {{"play keys", true, player.playKeys, {0, 1, 2, 3, 4, 5, 6, 7}},
                         {"menu keys", false, player.menuKeys, {0, 1, 2, 3, kEnterKey}}};
  for (const KeySet& set : sets) {
    for (size_t a = 0; a < set.keyNumbers.size(); ++a) {
      const int code = set.codes[set.keyNumbers[a]];
      if (code == kEscapeScanCode) return {set.what, set.play, set.keyNumbers[a], -1, code};
      for (size_t b = a + 1; b < set.keyNumbers.size(); ++b)
        if (set.codes[set.keyNumbers[b]] == code)
          return {set.what, set.play, set.keyNumbers[a], set.keyNumbers[b], code};
    }
  }
  return {nullptr, false, -1, -1, 0};
}

const char* KeySettingName(bool play, int keyNumber) {
  for (const Setting& setting : kSettings)
    if ((play ? setting.playKey : setting.menuKey) == keyNumber) return setting.name;
  return "?";
}
}  // namespace

std::string KeyConflict(const PlayerSettings& player) {
  const KeyClash clash = FindKeyClash(player);
  if (clash.set == nullptr) return {};
  if (clash.second < 0)
    return std::string("ESCAPE leaves a song and the game; it cannot be one of the ") + clash.set;
  return std::string("two of the ") + clash.set + " are both " + NameOfKey(clash.code);
}

std::string KeyConflictSettings(const PlayerSettings& player) {
  const KeyClash clash = FindKeyClash(player);
  if (clash.set == nullptr || clash.second < 0) return {};
  return std::string(KeySettingName(clash.play, clash.first)) + " and " +
         KeySettingName(clash.play, clash.second);
}

PadBindings PadBindingsOf(const Settings& settings) {
  PadBindings pads = settings.pads;
  for (int action = 0; action < kEnterKey; ++action) pads.keys[action] = settings.player.playKeys[action];
  pads.keys[kPadEnter] = settings.player.menuKeys[kEnterKey];
  for (int k = 0; k < 4; ++k) pads.keys[kPadMenuUp + k] = settings.player.menuKeys[k];
  pads.keys[kPadEscape] = kEscapeScanCode;
  return pads;
}

std::string PlaySettingsWords(const Settings& settings) {
  std::string words = "offset=" + std::to_string(settings.offsetMs);
  // Written only when set, so that a key log without them reads as it always did.
  if (settings.visualOffsetMs != 0) words += " visual_offset=" + std::to_string(settings.visualOffsetMs);
  if (settings.player.timingPanel) words += " timing=yes";
  for (const Setting& key : kSettings)
    if (IsKey(key)) words += std::string(" ") + key.name + "=" + NameOfKey(KeyOf(settings, key));
  return words;
}

bool ApplyPlaySettingsWords(const std::string& words, Settings& settings, std::string& error) {
  std::istringstream in(words);
  std::string word;
  while (in >> word) {
    const size_t equals = word.find('=');
    error = equals == std::string::npos
                ? Quoted(word) + " is not name=value"
                : ApplySetting(settings, word.substr(0, equals), word.substr(equals + 1));
    if (!error.empty()) return false;
  }
  error = KeyConflict(settings.player);
  return error.empty();
}

SettingsTable AllSettings() { return {std::begin(kSettings), std::end(kSettings)}; }

const char* GameVersion() { return LUMAROC_VERSION; }
