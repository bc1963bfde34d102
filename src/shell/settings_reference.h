// What the game tells of its settings, made from the settings table: --help (from which the
// packages' manual page and read-mes are made) and the full reference docs/settings.md, which the
// tool lumaroc-settings-doc prints.
#pragma once

#include <string>

std::string SettingsHelp();      // the usage line and a line per option
std::string SettingsMarkdown();  // docs/settings.md
