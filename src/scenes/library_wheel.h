// The song select's wheel over the player's library: the five built-in songs, then a row for
// each pack of the shelf's songs in their order, the songs of the one open pack after its row.
// The rows are made again whenever the shelf's list changes, and the cursor stays on the song,
// pack or built-in song it was on. Rows are numbered from 0 and every row number wraps around.
#pragma once

#include <cstdint>
#include <string>

#include "library/song_library.h"

enum class WheelRowKind : uint8_t { BuiltIn, Pack, Song };

struct WheelRow {
  WheelRowKind kind;
  int32_t index;  // the built-in song, the pack, or the song in the shelf's list
};

// No rows, no pack open: the state of a new run.
void ResetLibraryWheel();
// Once a frame: takes the shelf's songs and moves *cursorRow to where its row went. True while
// the shelf holds songs, so that the wheel is this one; false leaves the built-in wheel alone.
// The first time, the cursor row is the built-in song *cursorRow.
bool FollowLibrary(int32_t* cursorRow);

// At the end of each frame of the library's wheel: the cursor's row by its names (built-in song,
// pack, pack and song folder), for FollowLibrary to find it again in a changed list.
void KeepCursorNames(int32_t cursorRow);

int32_t WheelRowCount();
WheelRow WheelRowAt(int32_t row);
// row + by, wrapped around the wheel.
int32_t WheelRowAfter(int32_t row, int32_t by);
// The first pack row after row (direction 1) or before it (-1), wrapping; row itself when the
// library has no packs.
int32_t NextPackRow(int32_t row, int direction);
// Opens the pack of this pack row, closing the one open, or closes it; the row of the pack after.
int32_t TogglePack(int32_t row);

const LibrarySong& WheelSong(int32_t song);
const std::string& PackName(int32_t pack);
int32_t PackSongCount(int32_t pack);
bool PackIsOpen(int32_t pack);
// The shelf's version the rows were made from, and its scan as last seen.
uint64_t WheelVersion();
bool LibraryScanning();
size_t LibraryChartFilesRead();
