// Numbers read from text a person wrote (settings, command lines, key scripts, charts, scores):
// the whole text is the number, in decimal, with an optional sign and no spaces, and within the
// range its reader allows. Every reader of the game and its tools takes its numbers here, so a
// number means one thing wherever it is written.
#pragma once

#include <string_view>

// A whole number from low to high; false for anything else, the value untouched.
bool ParseWholeNumber(std::string_view text, long low, long high, long& value);
bool ParseWholeNumber(std::string_view text, int low, int high, int& value);

// A finite decimal number from low to high ("12", "-0.5", "1e3"); false for anything else.
bool ParseDecimalNumber(std::string_view text, double low, double high, double& value);
bool ParseDecimalNumber(std::string_view text, double low, double high, float& value);
