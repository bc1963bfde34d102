// What decides a play of the built-in songs, read through the file layer (so a plain load/
// folder and an archive of the same files are the same content): each song's chart bytes and
// its music's length in frames, and the digest that names them together.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "core/game_state.h"

struct BuiltInContent {
  std::string digest;  // 64 lower-case hex digits
  std::array<std::string, kSongCount> charts;   // the chart files' bytes
  std::array<int, kSongCount> musicFrames{};    // whole frames of music, at 60 a second
};

// Reads the content of gameFolder (UTF-8; "." for the working folder) through a file layer of
// its own, started and ended here: call it while the kit is not running. False with a one-line
// reason when a chart or a music file cannot be read.
bool ReadBuiltInContent(const std::string& gameFolder, BuiltInContent& content,
                        std::string& error);
