// The one trim of the game and its tools, for text a person wrote (settings, pad bindings, charts,
// style sheets): spaces, tabs and line ends off both ends.
#pragma once

#include <string>
#include <string_view>

inline std::string Trim(std::string_view text) {
  constexpr std::string_view kBlanks = " \t\r\n";
  const size_t first = text.find_first_not_of(kBlanks);
  if (first == std::string_view::npos) return {};
  return std::string(text.substr(first, text.find_last_not_of(kBlanks) - first + 1));
}
