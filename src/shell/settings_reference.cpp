/*
 * Builds two texts by walking AllSettings() in its order: a plain list of options and a Markdown
 * page with a table. Names, values, defaults and help lines come from the Setting rows through
 * SettingValues and SettingHelp, so a new row shows up in both texts with no change here. Key
 * names come from kKeyTable and a pack's settings from PackSettingsText in the same way. The
 * paragraphs around them are plain literals that nothing ties to the code they tell of, so a
 * change of behaviour there has to be carried over by hand.
 */
#include "shell/settings_reference.h"

#include "core/game_keys.h"
#include "shell/settings.h"

namespace {

std::string HelpWithDefault(const Setting& setting) {
  std::string help = SettingHelp(setting);
  // A null byDefault means there is no default to tell, and adding a null pointer to a string
  // would be undefined, so the test comes first.
  if (setting.byDefault != nullptr) help += std::string(" (default ") + setting.byDefault + ")";
  return help;
}

std::string Option(const Setting& setting) {
  std::string option = std::string("--") + setting.name;
  // SettingValues is empty for a switch, so the space is left out with it: `--help` stands alone,
  // while a yes or no setting gives `--fullscreen yes|no`.
  if (setting.kind != Setting::kSwitch) option += " " + SettingValues(setting);
  return option;
}

std::string KeyNames() {
  std::string names;
  // The separator goes before each name but the first, so the list neither starts nor ends with a
  // space.
  for (const KeyInfo& key : kKeyTable) names += std::string(names.empty() ? "" : " ") + key.name;
  return names;
}

// The last sentence restates what SettingsTextWith does to the file: the value replaced on the
// setting's first line, or a new line at the end. Change the two together.
const char kFileRules[] =
    "The game reads its settings from lumaroc.ini in the game folder (an installed game from the "
    "player's settings folder, which `lumaroc --help` names), one `name = value` a line, "
    "`#` to the end of a line a comment, and from its command line as `--name VALUE` or "
    "`--name=VALUE`, which win over the file. The game writes the file only when the player says "
    "yes in its window at the end of `--calibrate` or `--map-pad`: each of those settings set on "
    "the line that sets it, or added at the end, every other line, comment and line ending kept.";

// Makes a code span that can stand in a table cell. Markdown tables split a row at a bare '|' even
// inside backticks, so `yes|no` has to go out as `yes\|no`. A null text gives an empty cell rather
// than an empty pair of backticks.
std::string MarkdownCell(const char* text) {
  if (text == nullptr) return "";
  std::string cell = "`";
  for (const char* c = text; *c != '\0'; ++c) cell += *c == '|' ? std::string("\\|") : std::string(1, *c);
  return cell + "`";
}

}  // namespace

std::string SettingsHelp() {
  std::string help = "usage: lumaroc [OPTION]...\nLumaroc, a rhythm game. Options:\n";
  // One line an option, however long: the packages' manual page and read-mes are made from them.
  for (const Setting& setting : AllSettings()) {
    const std::string option = "  " + Option(setting);
    // Pads the option to 26 columns so that the help texts line up: one of 21 characters, indent
    // included, gets 5 spaces. From 26 on it gets a single space, which also keeps the unsigned
    // subtraction from wrapping round.
    help += option + std::string(option.size() < 26 ? 26 - option.size() : 1, ' ') +
            HelpWithDefault(setting) + "\n";
  }
  help += std::string("The same settings, without the dashes, may be written one a line as\n") +
          "`name = value` in this copy's " + kSettingsFileName + " (a portable copy's is in its game\n" +
          "folder, an installed copy's in the player's settings folder); options win.\n" +
          "KEY is a key name: UP, DOWN, LEFT, RIGHT, ENTER, SPACEBAR, A to Z, 0 to 9, KP_UP, ...\n";
  return help;
}

std::string SettingsMarkdown() {
  std::string md =
      "# Settings\n\n"
      "<!-- Made from the settings table in src/shell/settings.cpp by `lumaroc-settings-doc "
      "--markdown`: change the table, then run `cmake --build build --target settings-doc`. -->\n\n";
  md += std::string(kFileRules) + "\n\n";
  // Told by hand from the reader's and the notice's behaviour: the `LINE: what is wrong` form is
  // that of ReadSettingsText's problems, and the once for each version is SettingsNotYetTold's.
  md +=
      "A line of the file the game cannot use is told on stderr as `lumaroc: lumaroc.ini:LINE: "
      "what is wrong (ignored)`, and the setting keeps the value it had; a setting written twice "
      "keeps the first. An option the game cannot take ends it at once with the reason and exit "
      "status 2, as do two actions on one key (see Keys). Started where nobody reads stderr (from "
      "a desktop menu or Explorer), the game also lists the ignored lines in a message box, once "
      "for each version of the file, and goes on when it is closed.\n\n";
  // These five columns must match the cells that the loop below puts in each row, in number and
  // order.
  md += "| setting | values | default | in lumaroc.ini | what it does |\n";
  md += "| --- | --- | --- | --- | --- |\n";
  for (const Setting& setting : AllSettings()) {
    // The temporary string behind c_str() lives until the whole expression ends, and MarkdownCell
    // has copied it by then. The default has a column of its own, so the last cell takes
    // SettingHelp and not HelpWithDefault.
    md += "| `" + std::string(setting.name) + "` | " +
          (setting.kind != Setting::kSwitch ? MarkdownCell(SettingValues(setting).c_str())
                                             : "(a switch)") +
          " | " +
          MarkdownCell(setting.byDefault) + " | " +
          (setting.where == kFileAndLine ? "yes" : "no, only `--" + std::string(setting.name) + "`") +
          " | " + SettingHelp(setting) + " |\n";
  }
  md +=
      "\nWhat the values do, beyond the table: `scale` makes each pixel a sharp square, and the "
      "window may also be resized with the mouse, the picture following it; `fullscreen` shows the "
      "picture at the largest whole scale that fits, centred on black, and Alt+Enter switches "
      "between the two; `offset` moves each song's music in whole frames of the 60 a second, "
      "rounded, while the notes and the judgement stay where they are; `effects_volume` is the "
      "loudness of the calibration's click (the game itself plays no effects). The controller "
      "settings (`pad.*`, `--map-pad`) are told in [controllers.md](controllers.md).\n";
  md += "\n## Keys\n\n";
  md +=
      "A KEY is one of these names, in capitals or not: " + KeyNames() +
      " (a keypad key answers only to its own name). The play keys (`key.up` to `key.right2`) and the menu keys (`key.menu_up` to "
      "`key.menu_right`, and `key.enter`) are two sets: within a set no two actions may share a "
      "key, and none may be ESCAPE, which leaves a song and the game. A play key "
      "and a menu key may share one.\n\n";
  md += "## Calibrating the offset\n\n";
  // The numbers here are copies and must agree with each other as well as with the calibration:
  // 100 clicks a minute is one every 600 ms, so 20 seconds hold about 33, enough for four to
  // listen to and the 8 taps needed.
  md +=
      "Sound reaches the ears later on some hardware (wireless headphones, some TVs), so notes "
      "seem to arrive before their beat. `lumaroc --calibrate`, run in the game folder, sounds a "
      "click 100 times a minute after a second, while a square flashes with it. Listen to four "
      "clicks, then tap Enter (or your `key.enter`) on every click, in time with what you hear, "
      "until the clicks end (about 20 seconds; Escape stops early). The window then shows the mean "
      "lateness of your taps and the line for lumaroc.ini, for example `offset = 35`, which the "
      "game also prints, and waits for Enter: read it as long as you like. Enter starts a step "
      "without sound, for a display that shows the picture late: tap Enter as the square "
      "flashes, and the game tells the `visual_offset` line the same way. At least 8 taps are "
      "needed in each step; when the second is stopped or short of taps, the first answer "
      "stands. Started where nobody reads its output (from a desktop menu), the window asks at "
      "the end whether to save the lines in the player's lumaroc.ini: Enter saves them, Escape "
      "does not.\n\n";
  md += "## Song packs\n\n";
  // The list of what a pack may set is asked for rather than written out, so it follows the rule
  // that ReadSettingsText applies to a kPack file.
  md += "An installed game given a song pack with `--dir PACK` keeps the player's settings file, "
        "log and data folder: only the pack's records are its own, in PACK/data/, or in the "
        "player's data folder under packs/ and the pack's folder name when the player cannot "
        "write the pack. The pack's own lumaroc.ini, read after the player's, may set only what "
        "changes how its songs sound and show: " +
        PackSettingsText() + "; any other line of it is told and ignored. `lumaroc --dir PACK "
        "--help` names the files the copy reads.\n\n";
  md += "## Your StepMania songs\n\n";
  md += "The song library reads `songs/` in the game folder (an installed copy's is in the "
        "player's data folder: `~/.local/share/lumaroc/songs/`, on Windows "
        "`%APPDATA%\\Lumaroc\\songs\\`), which `lumaroc --help` names, and each folder of "
        "`songs = DIR; DIR2`, apart by `;`: a relative one is the game folder's, or the command's "
        "folder's when given as `--songs`. A folder that is not there is passed over without a "
        "word. Nothing in these folders is written: the index `library-index.db`, the report "
        "`library.log` and the plays `library-plays.db` are in the data folder. How packs are "
        "read and played: [authoring.md](authoring.md#play-your-stepmania-songs).\n\n";
  md += "## Replays\n\n";
  md +=
      "With `record`, the game writes the session's keys, and the settings that change what a "
      "play does, as a key script that `lumaroc-sim --keys` plays again to the same counts, "
      "points, grade and records: see [key scripts](formats.md#key-scripts).\n\n";
  // Players may copy this block as it stands, so its lines must stay valid settings, with no key
  // given to two play actions.
  md +=
      "## Example\n\n```ini\n# lumaroc.ini\nscale = 2\noffset = 25\nkey.up2 = I\nkey.down2 = K\n"
      "key.left2 = J\nkey.right2 = L\n```\n";
  return md;
}
