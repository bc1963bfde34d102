/*
 * Keeps every setting as a row of one table and puts text from a settings file, the command line
 * or a key log through it. FindSetting picks the row and Apply stores the value by the row's kind,
 * giving back an empty string or the problem. A settings file is read to its end with its problems
 * collected, while arguments and key log words stop at the first one. Values are stored as they
 * come, so a source read later wins. Two actions on one key are looked for separately, by
 * KeyConflict, once the keys are set.
 */
#include "shell/settings.h"

#include <cctype>
#include <cmath>
#include <iterator>
#include <map>
#include <sstream>

#include "core/game_keys.h"
#include "os/number_text.h"
#include "os/os_file.h"
#include "os/text_trim.h"
#include "os/utf.h"
#include "platform/window_scale.h"
#include "scores/server_address.h"

namespace {

// Outside bytes as a message quotes them: control bytes escaped, a long text cut.
std::string Quoted(const std::string& text) { return "'" + Printable(text) + "'"; }

// A yes or a no, in any of the ways a person writes them; false for anything else.
bool ParseYesNo(const std::string& text, bool& value) {
  std::string lower = text;
  // tolower takes an unsigned char's value or EOF. A byte above 0x7F may be negative as a char, so
  // it is cast first.
  for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  // The comma stores the answer and then returns true, which means "understood". The loop for no
  // stores false and still returns true.
  for (const char* yes : {"yes", "true", "on", "1"})
    if (lower == yes) return value = true, true;
  for (const char* no : {"no", "false", "off", "0"})
    if (lower == no) return value = false, true;
  return false;
}

// An empty string means the value was taken, as it does for the other Apply functions.
std::string ApplyYesNo(const std::string& text, bool& value) {
  return ParseYesNo(text, value) ? std::string() : Quoted(text) + " is neither yes nor no";
}

std::string RangeText(const Setting& setting) {
  return std::to_string(setting.low) + ".." + std::to_string(setting.high);
}

std::string ApplyWhole(const std::string& text, const Setting& setting, Settings& settings) {
  int value = 0;
  // The number goes into a local first, so a refused text leaves the setting as it was.
  if (!ParseWholeNumber(text, setting.low, setting.high, value))
    return Quoted(text) + " is not a whole number from " + std::to_string(setting.low) + " to " +
           std::to_string(setting.high);
  setting.whole(settings) = value;
  // Some values have others worked out from them, and these must be renewed with each change: an
  // offset of 100 also sets musicLeadFrames to 6.
  if (setting.follow != nullptr) setting.follow(settings);
  return {};
}

std::string ApplyKey(Settings& settings, const Setting& key, const std::string& value) {
  // Key names are looked up in capitals, so "up" and "Up" both find UP. The message quotes the
  // text as it was typed.
  std::string upper = value;
  for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  const int code = ScanCodeOfKeyName(upper);
  if (code < 0) return Quoted(value) + " is not a key name";
  // A row may hold both numbers. key.enter does, so one line in the file changes Enter in both
  // arrays, and the two stay equal.
  if (key.playKey >= 0) settings.player.playKeys[key.playKey] = code;
  if (key.menuKey >= 0) settings.player.menuKeys[key.menuKey] = code;
  return {};
}

// For key.enter, which has both numbers, the play key is read; ApplyKey wrote the same code to the
// menu keys.
int KeyOf(const Settings& settings, const Setting& key) {
  return key.playKey >= 0 ? settings.player.playKeys[key.playKey]
                          : settings.player.menuKeys[key.menuKey];
}

bool IsKey(const Setting& setting) { return setting.kind == Setting::kKey; }

// The rows of each kind. A whole number's unit, when its help names one, stands for its values
// in --help, and its range follows the help.
constexpr Setting Whole(const char* name, const char* unit, const char* byDefault, const char* help,
                        int low, int high, int& (*field)(Settings&),
                        void (*follow)(Settings&) = nullptr) {
  // byDefault may be nullptr, as for scale, whose default is told in the help text instead. The
  // fields are plain function pointers, which lambdas without captures turn into, so the table can
  // be constexpr.
  Setting row{name, Setting::kWhole, unit, byDefault, kFileAndLine, help};
  row.low = low;
  row.high = high;
  row.whole = field;
  row.follow = follow;
  return row;
}

constexpr Setting YesNo(const char* name, const char* help, bool& (*field)(Settings&)) {
  Setting row{name, Setting::kYesNo, nullptr, "no", kFileAndLine, help};
  row.flag = field;
  return row;
}

// check runs before the text is stored and returns the problem, or an empty string. Without a
// check any text is taken.
constexpr Setting Text(const char* name, const char* valueName, Setting::Where where,
                       const char* help, std::string& (*field)(Settings&),
                       std::string (*check)(const std::string&) = nullptr) {
  Setting row{name, Setting::kText, valueName, nullptr, where, help};
  row.text = field;
  row.check = check;
  return row;
}

// A name shown to others, on one line of a file: no control bytes.
std::string ControlByteProblem(const std::string& text) {
  // The cast keeps UTF-8 names usable: as a signed char, a byte of 0x80 or more would be negative
  // and count as below 0x20.
  for (char c : text)
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) return Quoted(text) + " holds a control byte";
  return {};
}

// A switch has no value: naming it turns it on, and only the command line can do so.
constexpr Setting Switch(const char* name, const char* help, bool& (*field)(Settings&)) {
  Setting row{name, Setting::kSwitch, nullptr, nullptr, kLineOnly, help};
  row.flag = field;
  return row;
}

// A number of -1 means that the key is not in that set. At least one of the two must be a real key
// number, as KeyOf takes the menu number whenever the play number is negative.
constexpr Setting Key(const char* name, const char* byDefault, const char* help, int playKey,
                      int menuKey) {
  Setting row{name, Setting::kKey, nullptr, byDefault, kFileAndLine, help};
  row.playKey = playKey;
  row.menuKey = menuKey;
  return row;
}

constexpr Setting Pad(const char* name, const char* help, int action) {
  Setting row{name, Setting::kPadInputs, nullptr, nullptr, kFileAndLine, help};
  row.padAction = action;
  return row;
}

// Whole frames of the 60 a second, rounded.
int LeadFrames(int milliseconds) {
  // 100 ms are 6 frames. 25 ms are 1.5 frames and become 2, and -25 ms become -2, since lround
  // takes halves away from zero. Dividing by 1000.0 keeps the fraction that the rounding needs.
  return static_cast<int>(std::lround(milliseconds * 60 / 1000.0));
}

// Every setting, one row each. To add one: give Settings its field and add its row here (name,
// kind and limits, default, where it is read, one line of help, its field); the file, the
// command line, --help and docs/settings.md (`cmake --build build --target settings-doc`) all
// follow. A key's row names its key number among the play keys and the menu keys instead, a
// controller binding's its action.
constexpr Setting kSettings[] = {
    Whole("scale", nullptr, nullptr,
          "the window at this whole-number scale of 640 x 480 (default 1; on Windows the scale "
          "nearest the display's scaling)",
          kSmallestWindowScale, kLargestWindowScale, [](Settings& s) -> int& { return s.scale; }),
    YesNo("fullscreen", "the whole screen, the picture letterboxed (Alt+Enter toggles)",
          [](Settings& s) -> bool& { return s.fullscreen; }),
    Whole("offset", "MS", "0", "starts the music MS milliseconds early (late if negative)",
          -kOffsetLimitMs, kOffsetLimitMs, [](Settings& s) -> int& { return s.offsetMs; },
          [](Settings& s) {
            // The player settings need the offset both in frames and in milliseconds, so both are
            // renewed together.
            s.player.musicLeadFrames = LeadFrames(s.offsetMs);
            s.player.offsetMs = s.offsetMs;
          }),
    Whole("visual_offset", "MS", "0",
          "draws the notes MS milliseconds further along (back if negative), for a late display",
          -kOffsetLimitMs, kOffsetLimitMs, [](Settings& s) -> int& { return s.visualOffsetMs; },
          [](Settings& s) { s.player.visualLeadFrames = LeadFrames(s.visualOffsetMs); }),
    YesNo("timing", "the result screen shows how early or late each note was hit",
          [](Settings& s) -> bool& { return s.player.timingPanel; }),
    Whole("music_volume", nullptr, "100", "percent of the music's own volume", 0, 100,
          [](Settings& s) -> int& { return s.player.musicVolume; }),
    Whole("effects_volume", nullptr, "100", "percent of the sound effects' own volume", 0, 100,
          [](Settings& s) -> int& { return s.player.effectsVolume; }),
    Text("record", "FILE", kFileAndLine,
         "writes the session's keys to FILE, a key script for lumaroc-sim",
         [](Settings& s) -> std::string& { return s.record; }),
    Text("score_server", "URL", kFileAndLine,
         "sends each play to the score server at URL (https://, or http:// to this machine "
         "only); unset, the game sends nothing",
         [](Settings& s) -> std::string& { return s.scoreServer; }, &ScoreServerProblem),
    Text("player", "NAME", kFileAndLine, "the name the score server's boards show your plays under",
         [](Settings& s) -> std::string& { return s.playerName; }, &ControlByteProblem),
    Text("score_ca_file", "FILE", kFileAndLine,
         "a CA certificate file (PEM) trusted beside the system's, for a private score server",
         [](Settings& s) -> std::string& { return s.scoreCaFile; }),
    Text("songs", "DIR; DIR2", kFileAndLine,
         "plays your StepMania songs from these folders (packs of song folders), beside the "
         "songs folder of the game's; nothing in them is ever written",
         [](Settings& s) -> std::string& { return s.songs; }, &ControlByteProblem),
    Pad("pad.up", "controller: play up (button N, hat up, axis N+ ...; see docs)", 0),
    Pad("pad.down", "controller: play down", 1),
    Pad("pad.left", "controller: play left", 2),
    Pad("pad.right", "controller: play right", 3),
    Pad("pad.up2", "controller: play, second set: up", 4),
    Pad("pad.down2", "controller: play, second set: down", 5),
    Pad("pad.left2", "controller: play, second set: left", 6),
    Pad("pad.right2", "controller: play, second set: right", 7),
    Pad("pad.enter", "controller: Enter", kPadEnter),
    Pad("pad.menu_up", "controller: song select up", kPadMenuUp),
    Pad("pad.menu_down", "controller: song select down", kPadMenuUp + 1),
    Pad("pad.menu_left", "controller: song select left", kPadMenuUp + 2),
    Pad("pad.menu_right", "controller: song select right", kPadMenuUp + 3),
    Pad("pad.escape", "controller: Escape", kPadEscape),
    Whole("pad.debounce", nullptr, "0",
          "a controller input changing again within MS ms is not taken", 0, kPadLongestDebounceMs,
          [](Settings& s) -> int& { return s.pads.debounceMs; }),
    Switch("map-pad",
           "asks for a controller input for each action, prints the pad lines, saves them when "
           "told",
           [](Settings& s) -> bool& { return s.mapPad; }),
    Switch("calibrate",
           "taps along to a steady click, then to a silent flash, and prints the offset and "
           "visual_offset to set",
           [](Settings& s) -> bool& { return s.calibrate; }),
    Text("dir", "DIR", kLineOnly,
         "runs in the game folder DIR (it holds load.fds or load/, and data/)",
         [](Settings& s) -> std::string& { return s.dir; }),
    Switch("version", "prints the version", [](Settings& s) -> bool& { return s.version; }),
    Switch("help", "prints this help", [](Settings& s) -> bool& { return s.help; }),
    Key("key.up", "UP", "play: up", 0, -1),
    Key("key.down", "DOWN", "play: down", 1, -1),
    Key("key.left", "LEFT", "play: left", 2, -1),
    Key("key.right", "RIGHT", "play: right", 3, -1),
    Key("key.up2", "W", "play, second set: up", 4, -1),
    Key("key.down2", "S", "play, second set: down", 5, -1),
    Key("key.left2", "A", "play, second set: left", 6, -1),
    Key("key.right2", "D", "play, second set: right", 7, -1),
    Key("key.enter", "ENTER", "Enter on the title, the song select, the result", kEnterKey,
        kEnterKey),
    Key("key.menu_up", "UP", "song select: up", -1, 0),
    Key("key.menu_down", "DOWN", "song select: down", -1, 1),
    Key("key.menu_left", "LEFT", "song select: left, back", -1, 2),
    Key("key.menu_right", "RIGHT", "song select: right, back", -1, 3),
};

// What a song pack's own settings file may set: how its songs sound and what their result
// shows. Every other setting, and any setting added later, is the player's alone.
constexpr const char* kPackSettings[] = {"timing", "music_volume", "effects_volume"};

// The name must match exactly, capitals included. nullptr when no row has it.
const Setting* FindSetting(const std::string& name) {
  for (const Setting& setting : kSettings)
    if (name == setting.name) return &setting;
  return nullptr;
}

// Does not ask where a setting may be read: ApplySetting does that for files and key logs, and the
// command line may use every row.
std::string Apply(Settings& settings, const Setting& setting, const std::string& value) {
  switch (setting.kind) {
    case Setting::kWhole:
      return ApplyWhole(value, setting, settings);
    case Setting::kYesNo:
      return ApplyYesNo(value, setting.flag(settings));
    case Setting::kText: {
      std::string problem = setting.check ? setting.check(value) : std::string();
      // A text that fails its check is not stored, so the old one stays.
      if (problem.empty()) setting.text(settings) = value;
      return problem;
    }
    case Setting::kKey:
      return ApplyKey(settings, setting, value);
    case Setting::kPadInputs:
      // The inputs are parsed straight into the settings. A caller that must keep the old ones
      // after a bad value has to work on a copy, as ReadSettingsText does.
      return ParsePadInputs(value, settings.pads.inputs[setting.padAction]);
    case Setting::kSwitch:
      setting.flag(settings) = true;
      return {};
  }
  return {};
}

// Gives "?" in place of nullptr, because callers add the result to a std::string, which must not
// be done with a null pointer.
const char* NameOfKey(int scanCode) {
  const char* name = KeyNameOfScanCode(scanCode);
  return name != nullptr ? name : "?";
}

}  // namespace

// A setting for the command line only, such as calibrate, is reported as unknown here, just like a
// name that has no row.
std::string ApplySetting(Settings& settings, const std::string& name, const std::string& value) {
  const Setting* setting = FindSetting(name);
  if (setting == nullptr || setting->where != kFileAndLine) return "unknown setting " + Quoted(name);
  return Apply(settings, *setting, value);
}

// A list of what is allowed, so a new row in the table stays closed to packs until its name is
// added to kPackSettings.
bool PackMaySet(const std::string& name) {
  for (const char* allowed : kPackSettings)
    if (name == allowed) return true;
  return false;
}

std::string PackSettingsText() {
  std::string text;
  // The separator depends on the place in the list. The three names come out as "timing,
  // music_volume and effects_volume".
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
  // rfind from position 0 can match only at the start, so this tests for a prefix without
  // searching the whole text.
  const size_t start = text.rfind(kByteOrderMark, 0) == 0 ? sizeof kByteOrderMark - 1 : 0;
  // A file with control bytes in it is no settings file a person wrote (a binary, a file saved
  // under the wrong name): it is told in one line and left unread.
  for (size_t at = start; at < text.size(); ++at) {
    const auto byte = static_cast<unsigned char>(text[at]);
    // Tab and the two line end characters are allowed, and bytes from 0x80 up pass as parts of
    // UTF-8 letters. The whole text is looked through before the first line is applied, so a
    // refused file changes no setting.
    if ((byte < 0x20 && byte != '\t' && byte != '\n' && byte != '\r') || byte == 0x7F) {
      problems.push_back(fileName + ": not a settings file: byte " + std::to_string(at + 1) +
                         " is " + Printable(text.substr(at, 1)) +
                         ", not text; none of its lines is read");
      return;
    }
  }
  std::istringstream lines(text.substr(start));
  std::string line;
  // The line on which each name was successfully set, for the message about a second one.
  std::map<std::string, int> seenOn;
  // A long file of lines that cannot be used costs a screenful, not its length.
  size_t toldCount = 0;
  int untold = 0;
  const auto told = [&problems, &toldCount, &untold](const std::string& problem) {
    // The count goes up after the comparison, so exactly kMostProblemsTold problems are told.
    // Later ones only raise untold, which becomes one closing line.
    if (toldCount++ < kMostProblemsTold) {
      problems.push_back(problem);
    } else {
      ++untold;
    }
  };
  for (int number = 1; std::getline(lines, line); ++number) {
    // A '#' starts a comment wherever it stands, so a value cannot contain one. Without a '#',
    // find gives npos and substr keeps the whole line.
    line = Trim(line.substr(0, line.find('#')));
    if (line.empty()) continue;
    const std::string where = fileName + ":" + std::to_string(number) + ": ";
    // Only the first '=' splits, so a value such as a URL may hold more of them.
    const size_t equals = line.find('=');
    if (equals == std::string::npos) {
      told(where + Quoted(line) + " is not `name = value`");
      continue;
    }
    const std::string name = Trim(line.substr(0, equals));
    const std::string value = Trim(line.substr(equals + 1));
    // The first line that works wins. A refused line is not noted in seenOn, so a correct line
    // further down can still set that name.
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
    // Comes after ApplySetting so that a misspelt name or a bad value is told as such, even in a
    // pack's file. Leaving here drops tried, and with it the value just applied.
    if (source == SettingsSource::kPack && !PackMaySet(name)) {
      told(where + Printable(name) + " is the player's to set, in the player's own " +
           kSettingsFileName + ", not a song pack's");
      continue;
    }
    // The whole copy is taken over, so values that follow from the setting, such as the lead
    // frames, arrive together with it.
    settings = tried;
    seenOn[name] = number;
  }
  if (untold > 0)
    problems.push_back(fileName + ": " + std::to_string(untold) + " more line" +
                       (untold == 1 ? "" : "s") + " that cannot be used");
}

// Adds to text without clearing it first. False means that the file could not be opened; an empty
// file gives true and adds nothing.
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
  // A file that cannot be opened is passed over without a problem, and the settings keep the
  // values they had.
  if (ReadSettingsBytes(path, text)) ReadSettingsText(text, path, settings, problems, source);
}

// Arguments are applied to settings one by one, so on false those before the bad one have already
// taken effect.
bool ApplySettingsArguments(int argc, const char* const* argv, Settings& settings,
                            std::string& error) {
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    const size_t equals = arg.find('=');
    // Without an '=' equals is npos, and the name is the whole argument.
    const std::string name = arg.substr(0, equals);
    const bool dashed = name.rfind("--", 0) == 0;
    // The table holds the names without their dashes, so "--offset=20" is looked up as "offset".
    const Setting* setting = dashed ? FindSetting(name.substr(2)) : nullptr;
    if (setting == nullptr) {
      error = arg[0] == '-' ? "unknown option " + Quoted(arg) : "unexpected argument " + Quoted(arg);
      return false;
    }
    std::string value;
    if (setting->kind != Setting::kSwitch) {
      if (equals != std::string::npos) {
        value = arg.substr(equals + 1);
      } else if (i + 1 < argc) {
        // The next argument is taken as the value whatever it starts with, so "--offset -20" works
        // with a negative number. The ++i keeps it from being read as an option of its own.
        value = argv[++i];
      }
      // Covers both "--songs=" and an option at the end with nothing after it. A settings file has
      // no such rule: there "songs =" sets an empty text.
      if (value.empty()) {
        error = Printable(name) + " needs a value: " + SettingValues(*setting);
        return false;
      }
    } else if (equals != std::string::npos) {
      error = Printable(name) + " takes no value";
      return false;
    }
    // Calls Apply and not ApplySetting, which would refuse the settings that only the command line
    // may give.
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
  // Which array the key numbers belong to, as KeySettingName needs it to pick the right column of
  // the table.
  bool play;
  int first, second, code;
};

// Gives the first clash only, play keys before menu keys. The sets are not compared with each
// other, so the arrow keys can serve both the play and the menus, as they do by default.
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
      // The codes are reached through the listed key numbers, because Enter's number does not
      // follow directly on the menu's 3.
      const int code = set.codes[set.keyNumbers[a]];
      // Tested before the pairs, so a key on Escape is reported as that even when another key
      // shares it.
      if (code == kEscapeScanCode) return {set.what, set.play, set.keyNumbers[a], -1, code};
      // Starting after a compares each pair once and no key with itself.
      for (size_t b = a + 1; b < set.keyNumbers.size(); ++b)
        if (set.codes[set.keyNumbers[b]] == code)
          return {set.what, set.play, set.keyNumbers[a], set.keyNumbers[b], code};
    }
  }
  return {nullptr, false, -1, -1, 0};
}

// Needs a key number of 0 or more, since -1 marks rows that are not in the set.
const char* KeySettingName(bool play, int keyNumber) {
  for (const Setting& setting : kSettings)
    if ((play ? setting.playKey : setting.menuKey) == keyNumber) return setting.name;
  return "?";
}
}  // namespace

std::string KeyConflict(const PlayerSettings& player) {
  const KeyClash clash = FindKeyClash(player);
  if (clash.set == nullptr) return {};
  // A negative second key number is FindKeyClash's sign for Escape, where there is no second
  // action to name.
  if (clash.second < 0)
    return std::string("ESCAPE leaves a song and the game; it cannot be one of the ") + clash.set;
  return std::string("two of the ") + clash.set + " are both " + NameOfKey(clash.code);
}

// Also empty when the clash is with Escape, so only KeyConflict can tell whether there is a clash.
// With key.left2 set to UP and the other keys at their defaults, this gives "key.up and
// key.left2".
std::string KeyConflictSettings(const PlayerSettings& player) {
  const KeyClash clash = FindKeyClash(player);
  if (clash.set == nullptr || clash.second < 0) return {};
  return std::string(KeySettingName(clash.play, clash.first)) + " and " +
         KeySettingName(clash.play, clash.second);
}

// The play actions are the play keys by number, up to Enter's.
static_assert(kPadEnter == kEnterKey, "the pad's Enter must have the Enter key's number");

// Copies the key codes as they are now, so it has to be called again after a key setting changes.
PadBindings PadBindingsOf(const Settings& settings) {
  PadBindings pads = settings.pads;
  for (int action = 0; action < kEnterKey; ++action) pads.keys[action] = settings.player.playKeys[action];
  pads.keys[kPadEnter] = settings.player.menuKeys[kEnterKey];
  // The pad's menu actions and the menu keys share one order: up, down, left, right.
  for (int k = 0; k < 4; ++k) pads.keys[kPadMenuUp + k] = settings.player.menuKeys[k];
  pads.keys[kPadEscape] = kEscapeScanCode;
  return pads;
}

// Writes the form that ApplyPlaySettingsWords splits at its spaces, such as "offset=20 timing=yes
// key.up=UP" and on through the other keys.
std::string PlaySettingsWords(const Settings& settings) {
  std::string words = "offset=" + std::to_string(settings.offsetMs);
  // Written only when set, so that a key log without them reads as it always did.
  if (settings.visualOffsetMs != 0) words += " visual_offset=" + std::to_string(settings.visualOffsetMs);
  if (settings.player.timingPanel) words += " timing=yes";
  // Goes through the table, so a new key row gets into the key log without a change here.
  for (const Setting& key : kSettings)
    if (IsKey(key)) words += std::string(" ") + key.name + "=" + NameOfKey(KeyOf(settings, key));
  return words;
}

// A setting that the words leave out keeps the value settings came with. As visual_offset and
// timing are written only when set, settings should come in with these two at their defaults. On
// false, earlier words have already been applied.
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
  // Keys are compared only after the last word. Swapping two of them, "key.up=DOWN key.down=UP",
  // puts both on one key for a moment, which is no error.
  error = KeyConflict(settings.player);
  return error.empty();
}

// The range points into a table that lives as long as the program, so callers may keep it.
SettingsTable AllSettings() { return {std::begin(kSettings), std::end(kSettings)}; }

std::string SettingValues(const Setting& setting) {
  switch (setting.kind) {
    case Setting::kWhole:
      // offset gives its unit "MS", while music_volume has none and gives its range, "0..100".
      return setting.valueName != nullptr ? setting.valueName : RangeText(setting);
    case Setting::kYesNo:
      return "yes|no";
    case Setting::kText:
      // A text row must have a value name: a std::string cannot be made from nullptr.
      return setting.valueName;
    case Setting::kKey:
      return "KEY";
    case Setting::kPadInputs:
      return "INPUTS";
    case Setting::kSwitch:
      break;
  }
  return {};
}

std::string SettingHelp(const Setting& setting) {
  // The range is added only when SettingValues shows the unit in its place; without a unit it is
  // already shown there.
  if (setting.kind == Setting::kWhole && setting.valueName != nullptr)
    return std::string(setting.help) + ", " + RangeText(setting);
  return setting.help;
}

const char* GameVersion() { return LUMAROC_VERSION; }

std::vector<std::string> SongsFolderList(const std::string& songs) {
  std::vector<std::string> folders;
  // at may equal the size, so an empty last piece is looked at too, and then end + 1 passes the
  // size and ends the loop. "a; ;b" gives the pieces "a", " " and "b", and the blank one is
  // dropped after trimming.
  for (size_t at = 0; at <= songs.size();) {
    size_t end = songs.find(';', at);
    if (end == std::string::npos) end = songs.size();
    const std::string folder = Trim(songs.substr(at, end - at));
    if (!folder.empty()) folders.push_back(folder);
    at = end + 1;
  }
  return folders;
}
