// What decides a play of the built-in songs, read from a game folder through the file layer (so
// a plain load/ folder and an archive of the same files are the same content): each song's
// chart bytes and its music's length in frames, and the digest that names them together.
#pragma once

#include <array>
#include <string>

#include "core/game_state.h"

struct ContentFacts {
  std::string folder;  // the game folder the facts were read from
  std::string digest;  // 64 lower-case hex digits
  std::array<std::string, kSongCount> charts;   // the chart files' bytes
  std::array<int, kSongCount> musicFrames{};    // whole frames of music, at 60 a second
  std::array<int, kSongCount> lastRowTime{};    // the latest row's frame on the music's clock
  std::array<std::string, kSongCount> titles;   // as the song select shows them, in UTF-8
};

// False with a one-line reason when a chart or a music file cannot be read.
bool ReadContentFacts(const std::string& gameFolder, ContentFacts& facts, std::string& error);

// A game folder of the checker's own: a copy of the content of `gameFolder` (load.fds and load/)
// and an empty data/, in a new folder under the system's temporary folder. Empty on failure.
std::string MakeScratchFolder(const std::string& gameFolder, std::string& error);
void RemoveScratchFolder(const std::string& folder);
