// The game writing the player's lumaroc.ini, when the player says so in its window (the
// calibration's offsets, the controller lines of --map-pad): the settings it was given are set,
// and every other byte of the file stays as the player left it.
#pragma once

#include <string>
#include <vector>

struct SettingValue {
  std::string name;   // as the file writes it ("offset", "pad.up")
  std::string value;  // a value the setting takes
};

// The settings text with each setting's first line (the one the game reads) given the new value
// where it stands: the indentation, the name, a comment after the value and the line's ending
// kept. A setting no line sets is added at the end, in the file's line ending.
std::string SettingsTextWith(const std::string& text, const std::vector<SettingValue>& values);

// `name = value` lines (as --map-pad makes them) as values; lines of another form are skipped.
std::vector<SettingValue> SettingValuesOf(const std::string& lines);

// Sets the values in the settings file at path (UTF-8; a missing file, and its folders, are
// made), replacing the file whole, so that a crash leaves the old file or the new one. A value
// with a control byte or a '#' in it is refused, the file left as it was. Empty, or what went
// wrong.
std::string WriteSettingValues(const std::string& path, const std::vector<SettingValue>& values);
