// The lines of lumaroc.ini that were ignored, for a player who reads no standard error: one
// message box lists them, once for each version of the file, and the game goes on.
#pragma once

#include <string>
#include <vector>

// Where the game remembers which version of the settings it last told of, in its records folder.
constexpr char kSettingsToldFile[] = "settings-told.txt";

// The box's text: what the box is about, then the problems as ReadSettingsText tells them (at
// most kMostProblemsTold and a count of the rest).
std::string SettingsNoticeText(const std::vector<std::string>& problems);

// Whether the settings text (the bytes of the files read, one after the other) differs from the
// one last told of in the file at toldPath; when it does, it is remembered there as told.
bool SettingsNotYetTold(const std::string& settingsText, const std::string& toldPath);
