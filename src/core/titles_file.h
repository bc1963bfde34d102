// A song pack's titles.txt: five lines of UTF-8, the titles the song select shows in place of
// its own, in the kit's character set (Shift-JIS) as the built-in titles are.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "core/game_state.h"

// A title slot holds this many bytes of Shift-JIS text and its terminator.
constexpr size_t kTitleBytes = 40;
// The room a title has at the wheel's centre, where it is drawn at size 16 from x = 430 to the
// screen's right edge: the face gives a single-byte character half the size, a double-byte one
// the whole size.
constexpr int kTitleRoomPixels = 640 - 430;
constexpr int kTitleTextSize = 16;
// Only this much of a file is read: five titles are far shorter.
constexpr size_t kMaxTitlesFileBytes = 4096;

struct TitleFinding {
  int line = 0;
  bool error = true;  // false: the title shows, but probably not as meant
  std::string what;
};

struct TitlesFile {
  char titles[kSongCount][kTitleBytes] = {};  // Shift-JIS, zero-terminated
  std::vector<TitleFinding> findings;
};

// Reads the file's bytes (a UTF-8 byte-order mark allowed, lines ended by LF or CR LF). Each of
// the five titles is the line's text converted, a character the set lacks shown as '?', cut at
// a character where the slot or the room ends; a missing line is an empty title. Everything
// that was changed or is missing is a finding.
void ReadTitlesFile(const std::string& bytes, TitlesFile* file);
