#include "shell/settings_reference.h"

#include "core/game_keys.h"
#include "shell/settings.h"

namespace {

std::string HelpWithDefault(const Setting& setting) {
  std::string help = setting.help;
  if (setting.byDefault != nullptr) help += std::string(" (default ") + setting.byDefault + ")";
  return help;
}

std::string Option(const Setting& setting) {
  std::string option = std::string("--") + setting.name;
  if (setting.values != nullptr) option += std::string(" ") + setting.values;
  return option;
}

std::string KeyNames() {
  std::string names;
  for (const KeyInfo& key : kKeyTable) names += std::string(names.empty() ? "" : " ") + key.name;
  return names;
}

const char kFileRules[] =
    "The game reads its settings from lumaroc.ini in the game folder, one `name = value` a line, "
    "`#` to the end of a line a comment, and from its command line as `--name VALUE` or "
    "`--name=VALUE`, which win over the file. The game never writes the file.";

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
    help += option + std::string(option.size() < 26 ? 26 - option.size() : 1, ' ') +
            HelpWithDefault(setting) + "\n";
  }
  help += std::string("The same settings, without the dashes, may be written one a line as\n") +
          "`name = value` in " + kSettingsFileName + " in the game folder; options win.\n" +
          "KEY is a key name: UP, DOWN, LEFT, RIGHT, ENTER, SPACEBAR, A to Z, 0 to 9, KP_UP, ...\n";
  return help;
}

std::string SettingsMarkdown() {
  std::string md =
      "# Settings\n\n"
      "<!-- Made from the settings table in src/shell/settings.cpp by `lumaroc-settings-doc "
      "--markdown`: change the table, then run `cmake --build build --target settings-doc`. -->\n\n";
  md += std::string(kFileRules) + "\n\n";
  md +=
      "A line of the file the game cannot use is told on stderr as `lumaroc: lumaroc.ini:LINE: "
      "what is wrong (ignored)`, and the setting keeps the value it had; a setting written twice "
      "keeps the first. An option the game cannot take ends it at once with the reason and exit "
      "status 2, as do two actions on one key (see Keys).\n\n";
  md += "| setting | values | default | in lumaroc.ini | what it does |\n";
  md += "| --- | --- | --- | --- | --- |\n";
  for (const Setting& setting : AllSettings()) {
    md += "| `" + std::string(setting.name) + "` | " +
          (setting.values != nullptr ? MarkdownCell(setting.values) : "(a switch)") + " | " +
          MarkdownCell(setting.byDefault) + " | " +
          (setting.where == kFileAndLine ? "yes" : "no, only `--" + std::string(setting.name) + "`") +
          " | " + setting.help + " |\n";
  }
  md += "\n## Keys\n\n";
  md +=
      "A KEY is one of these names, in capitals or not: " + KeyNames() +
      ". The play keys (`key.up` to `key.right2`) and the menu keys (`key.menu_up` to "
      "`key.menu_right`, and `key.enter`) are two sets: within a set no two actions may share a "
      "key, and none may be ESCAPE, which leaves a song and the game. A play key "
      "and a menu key may share one.\n\n";
  md += "## Replays\n\n";
  md +=
      "With `record`, the game writes the session's keys as a key script for `lumaroc-sim` (see "
      "[formats.md](formats.md)); its second line, `# settings: offset=MS key.up=KEY ...`, holds "
      "the settings that change what a play does, and `lumaroc-sim --keys` plays the script "
      "with them.\n\n";
  md += "## Example\n\n```ini\n# lumaroc.ini\nscale = 2\noffset = -30\nkey.up = J\n```\n";
  return md;
}
