// The server's facts of a content folder: what decides a play (read by the game's own content
// digest), and what the checker and the board pages add to it.
#pragma once

#include <array>
#include <string>

#include "scores/built_in_content.h"

struct ContentFacts : BuiltInContent {
  std::string folder;  // the game folder the facts were read from
  std::array<int, kSongCount> lastRowTime{};    // the latest row's frame on the music's clock
  std::array<std::string, kSongCount> titles;   // as the song select shows them, in UTF-8
};

// False with a one-line reason when a chart or a music file cannot be read.
bool ReadContentFacts(const std::string& gameFolder, ContentFacts& facts, std::string& error);

// A game folder of the checker's own: a copy of the content of `gameFolder` (load.fds and load/)
// and an empty data/, in a new folder under the system's temporary folder. Empty on failure.
std::string MakeScratchFolder(const std::string& gameFolder, std::string& error);
void RemoveScratchFolder(const std::string& folder);
