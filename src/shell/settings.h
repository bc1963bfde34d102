// The player's settings: lumaroc.ini in the game folder (`key = value` lines, `#` comments) and
// the same settings as command-line options, which win. The game never writes the file.
#pragma once

#include <string>
#include <vector>

#include "core/player_settings.h"
#include "platform/pad_bindings.h"

struct Settings {
  PlayerSettings player = kDefaultPlayerSettings;  // keys, audio offset, volumes
  int offsetMs = 0;        // within kOffsetLimitMs; player.musicLeadFrames follows it
  int visualOffsetMs = 0;  // within kOffsetLimitMs; player.visualLeadFrames follows it
  int scale = 0;           // the window's whole-number scale (window_scale.h); 0: the display's
  bool fullscreen = false;
  std::string record;      // the key log of the session goes here; empty: none
  std::string scoreServer; // the score server each play is sent to; empty: nothing is sent
  std::string playerName;  // the name a score server's boards show the plays under
  std::string scoreCaFile; // a CA file trusted beside the system's for the score server
  std::string songs;       // the player's StepMania folders, ';' between them; empty: none
  PadBindings pads;        // controller inputs by action, and pad.debounce
  bool calibrate = false;  // the tap-along calibration instead of the game
  bool mapPad = false;     // asks for a controller input for each action and prints the lines
  bool help = false;
  bool version = false;
  std::string dir;         // the game folder; empty: the game finds its own
};

constexpr char kSettingsFileName[] = "lumaroc.ini";

// One row of the settings table (settings.cpp): what the file, the command line, --help and the
// settings reference know of a setting, and where its value goes. Whatever checks, clamps,
// documents or fuzzes a setting reads its kind and its limits here.
struct Setting {
  enum Kind {
    kWhole,      // a whole number from low to high
    kYesNo,      // yes or no, as a person writes them
    kText,       // any text, a file's or a folder's name
    kKey,        // a key name, for the play keys and the menu keys
    kPadInputs,  // a controller binding
    kSwitch,     // on the command line without a value
  };
  const char* name;  // in the file as it stands, on the command line after "--"
  Kind kind;
  // What --help calls the value: a text's ("FILE"), or the unit a whole number's help names
  // ("MS", its range then written after the help); nullptr for the other kinds' own words.
  const char* valueName;
  const char* byDefault;  // the value when none is given, as the file would write it; nullptr: none
  enum Where { kFileAndLine, kLineOnly } where;
  const char* help;  // one line
  int low = 0, high = 0;                       // a whole number's limits, both taken
  int& (*whole)(Settings&) = nullptr;          // a whole number's field
  void (*follow)(Settings&) = nullptr;         // what follows from a whole number taken, if any
  bool& (*flag)(Settings&) = nullptr;          // a yes or no's field, or the switch's
  std::string& (*text)(Settings&) = nullptr;   // a text's field
  std::string (*check)(const std::string&) = nullptr;  // what is wrong with a text; nullptr: nothing
  int playKey = -1;  // a key: its key number among the play keys, -1 for none
  int menuKey = -1;  // and among the menu keys
  int padAction = -1;  // a controller binding: its action
};
constexpr Setting::Where kFileAndLine = Setting::kFileAndLine;
constexpr Setting::Where kLineOnly = Setting::kLineOnly;

struct SettingsTable {
  const Setting* first;
  const Setting* last;
  const Setting* begin() const { return first; }
  const Setting* end() const { return last; }
};
SettingsTable AllSettings();  // in the order --help shows them
// What the value of a setting may be, as --help writes it ("1..8", "yes|no", "FILE"); empty for a
// switch.
std::string SettingValues(const Setting& setting);
// The setting's line of help, with its range where its values name a unit.
std::string SettingHelp(const Setting& setting);

// Sets one setting by its name (as the file writes it) from its text; an empty result, or what
// is wrong with the value.
std::string ApplySetting(Settings& settings, const std::string& name, const std::string& value);

// Reads the text of a settings file (a UTF-8 byte-order mark first is skipped). Each line that
// cannot be used is ignored and told in problems as "FILE:LINE: what is wrong", with the bytes
// it quotes escaped and cut; past kMostProblemsTold of them, one more line counts the rest. A
// text with control bytes in it is no settings file: one problem tells so, and nothing is read.
// A song pack's own file (kPack) sets only what PackMaySet allows; any other setting is told.
constexpr size_t kMostProblemsTold = 20;
enum class SettingsSource { kPlayer, kPack };
void ReadSettingsText(const std::string& text, const std::string& fileName, Settings& settings,
                      std::vector<std::string>& problems,
                      SettingsSource source = SettingsSource::kPlayer);
// The bytes of the settings file at path (UTF-8); false when it cannot be opened (missing).
bool ReadSettingsBytes(const std::string& path, std::string& text);
// Reads the file at path; a missing file leaves the settings as they are.
void ReadSettingsFile(const std::string& path, Settings& settings,
                      std::vector<std::string>& problems,
                      SettingsSource source = SettingsSource::kPlayer);

// Whether a song pack's own lumaroc.ini may set the setting: only what changes how its songs
// look and play. The player's own settings (keys, offsets, controllers, the window, a recording)
// stay the player's, and a setting is the player's unless it is named a pack's.
bool PackMaySet(const std::string& name);
// Those settings, as --help names them: "timing, music_volume and effects_volume".
std::string PackSettingsText();

// Applies the options of argv[1..argc) (--name VALUE or --name=VALUE); false with the error of
// the first option it cannot take.
bool ApplySettingsArguments(int argc, const char* const* argv, Settings& settings,
                            std::string& error);

// What is wrong with the keys: two actions on one key within the play keys or within the menu
// keys, or a key given to Escape's job; empty when nothing is.
std::string KeyConflict(const PlayerSettings& player);
// The two settings that KeyConflict finds on one key, as "key.up and key.up2"; empty when none.
std::string KeyConflictSettings(const PlayerSettings& player);

// The controller bindings with the key each action holds: the play keys, Enter, the menu keys
// and Escape.
PadBindings PadBindingsOf(const Settings& settings);

// The settings that change what a play does, as `name=value` words: a replay's header, which a
// key script carries as a comment line after kReplaySettingsMark.
constexpr char kReplaySettingsMark[] = "# settings:";
std::string PlaySettingsWords(const Settings& settings);
// Applies such words; false with the error of the first word it cannot take.
bool ApplyPlaySettingsWords(const std::string& words, Settings& settings, std::string& error);

const char* GameVersion();

// The folders of a `songs` value, in its order: the texts between the ';', trimmed, the empty
// ones left out.
std::vector<std::string> SongsFolderList(const std::string& songs);
