/*
 * Flattens the shelf's song list into one circular list of rows and keeps the cursor and the open
 * pack in place when that list changes. FollowLibrary comes first in a frame: it takes the list
 * and, on a change, has MakePacks and MakeRows rebuild everything before FindCursor looks the
 * cursor up. The other functions read the shared wheel and rely on FollowLibrary having returned
 * true. KeepCursorNames ends the frame by copying the names the next lookup needs.
 */
#include "scenes/library_wheel.h"

#include <algorithm>
#include <vector>

#include "core/game_state.h"
#include "library/library_shelf.h"

namespace {

// A run of neighbouring songs with the same pack name; firstSong is an index into the shelf's
// list.
struct PackSpan {
  int32_t firstSong, songCount;
  int32_t row;  // the pack's own row
};

// The rows and what they were made from. The cursor's row is also kept by its names at the end
// of each frame, since the list the rows point into may change before the next.
struct Wheel {
  // Points to the shelf's own list, not a copy.
  const std::vector<LibrarySong>* songs = nullptr;
  uint64_t version = 0;
  size_t songCount = 0;
  bool built = false;
  std::vector<PackSpan> packs;
  std::vector<WheelRow> rows;
  int32_t openPack = -1;
  // Kept beside the index because a changed list can renumber the packs.
  std::string openPackName;
  WheelRow cursor{WheelRowKind::BuiltIn, 0};
  std::string cursorPack, cursorFolder;
  bool scanning = false;
  size_t chartFilesRead = 0;
};
Wheel wheel;

// Needs packs and openPack up to date, and sets each pack's row. With five built-in songs and
// packs of 3 and 2 songs, the second open, the packs get rows 5 and 6 and the open songs rows 7
// and 8.
void MakeRows() {
  wheel.rows.clear();
  for (int32_t song = 0; song < kSongCount; ++song) wheel.rows.push_back({WheelRowKind::BuiltIn, song});
  for (size_t p = 0; p < wheel.packs.size(); ++p) {
    PackSpan& pack = wheel.packs[p];
    pack.row = static_cast<int32_t>(wheel.rows.size());
    wheel.rows.push_back({WheelRowKind::Pack, static_cast<int32_t>(p)});
    if (static_cast<int32_t>(p) != wheel.openPack) continue;
    for (int32_t k = 0; k < pack.songCount; ++k) wheel.rows.push_back({WheelRowKind::Song, pack.firstSong + k});
  }
}

int32_t PackNamed(const std::string& name) {
  for (size_t p = 0; p < wheel.packs.size(); ++p)
    if (PackName(static_cast<int32_t>(p)) == name) return static_cast<int32_t>(p);
  return -1;
}

// Only neighbours are compared, so songs of one pack must stand together in the list: packs A, A,
// B give spans of 2 and 1 songs. The rows stay 0 until MakeRows fills them in.
void MakePacks() {
  const std::vector<LibrarySong>& songs = *wheel.songs;
  wheel.packs.clear();
  for (size_t s = 0; s < songs.size(); ++s) {
    if (s == 0 || songs[s].pack != songs[s - 1].pack)
      wheel.packs.push_back({static_cast<int32_t>(s), 0, 0});
    ++wheel.packs.back().songCount;
  }
  // The open pack is found again by name; if it is gone, no pack is open.
  wheel.openPack = wheel.openPackName.empty() ? -1 : PackNamed(wheel.openPackName);
  if (wheel.openPack < 0) wheel.openPackName.clear();
  MakeRows();
}

}  // namespace

void KeepCursorNames(int32_t row) {
  if (!wheel.built) return;
  const WheelRow r = WheelRowAt(row);
  wheel.cursor = r;
  if (r.kind == WheelRowKind::Pack) wheel.cursorPack.assign(PackName(r.index));
  if (r.kind == WheelRowKind::Song) {
    wheel.cursorPack.assign(WheelSong(r.index).pack);
    wheel.cursorFolder.assign(WheelSong(r.index).folder);
  }
}

namespace {

// The row the kept cursor is on in the new rows; near its old place when it is gone.
int32_t FindCursor(int32_t oldRow) {
  // Built-in songs come first, so their index is also their row.
  if (wheel.cursor.kind == WheelRowKind::BuiltIn) return wheel.cursor.index;
  const int32_t pack = PackNamed(wheel.cursorPack);
  if (pack < 0) return std::min(oldRow, WheelRowCount() - 1);
  const PackSpan& span = wheel.packs[static_cast<size_t>(pack)];
  // Songs have rows only while their pack is open; otherwise, or when the folder is gone, the
  // cursor falls back to the pack's row.
  if (wheel.cursor.kind == WheelRowKind::Song && pack == wheel.openPack) {
    for (int32_t k = 0; k < span.songCount; ++k)
      if (WheelSong(span.firstSong + k).folder == wheel.cursorFolder) return span.row + 1 + k;
  }
  return span.row;
}

}  // namespace

void ResetLibraryWheel() { wheel = Wheel(); }

bool FollowLibrary(int32_t* cursorRow) {
  const ShelfView view = UpdateShelf();
  // Taken before the early return, so scan progress is known even while there are no songs yet.
  wheel.scanning = view.scanning;
  wheel.chartFilesRead = view.chartFilesRead;
  if (!ShelfInUse() || view.songs == nullptr || view.songs->empty()) {
    // The next list then counts as a first build and takes *cursorRow as it stands. openPackName
    // is kept, so that pack opens again if it returns.
    wheel.built = false;
    wheel.rows.clear();
    wheel.packs.clear();
    return false;
  }
  // Another shelf's list (a library opened again) is a change as well.
  const bool changed = view.version != wheel.version || view.songs != wheel.songs || view.songs->size() != wheel.songCount;
  wheel.songs = view.songs;
  if (!wheel.built || changed) {
    wheel.version = view.version;
    wheel.songCount = view.songs->size();
    // Must come before FindCursor, which searches the new packs and rows.
    MakePacks();
    *cursorRow = wheel.built ? FindCursor(*cursorRow) : *cursorRow;
    wheel.built = true;
  }
  return true;
}

int32_t WheelRowCount() { return static_cast<int32_t>(wheel.rows.size()); }

WheelRow WheelRowAt(int32_t row) { return wheel.rows[static_cast<size_t>(WheelRowAfter(row, 0))]; }

int32_t WheelRowAfter(int32_t row, int32_t by) {
  const int64_t count = WheelRowCount();
  // The remainder of a negative number is negative in C++, hence the added count: row 0 by -1 in 8
  // rows gives -1 + 8 = 7. The sum is made in 64 bits so it cannot overflow.
  return static_cast<int32_t>(((static_cast<int64_t>(row) + by) % count + count) % count);
}

int32_t NextPackRow(int32_t row, int direction) {
  const std::vector<PackSpan>& packs = wheel.packs;
  if (packs.empty()) return row;
  // Pack rows ascend, which the binary searches depend on.
  const auto byRow = [](const PackSpan& pack, int32_t r) { return pack.row < r; };
  if (direction > 0) {
    const auto next = std::lower_bound(packs.begin(), packs.end(), row + 1, byRow);
    return next == packs.end() ? packs.front().row : next->row;
  }
  // Finds the first pack at or after row, so the one before it is strictly earlier: from a song
  // this is its own pack's row, from a pack row the previous pack.
  const auto at = std::lower_bound(packs.begin(), packs.end(), row, byRow);
  return at == packs.begin() ? packs.back().row : std::prev(at)->row;
}

int32_t TogglePack(int32_t row) {
  // The row must be a pack row, since its index is used as a pack number unchecked.
  const int32_t pack = WheelRowAt(row).index;
  wheel.openPack = wheel.openPack == pack ? -1 : pack;
  wheel.openPackName = wheel.openPack < 0 ? std::string() : PackName(pack);
  MakeRows();
  // Read after MakeRows because closing a pack higher up moves this one: with packs of 3 and 2
  // songs and the first open, opening the second takes it from row 9 to row 6.
  return wheel.packs[static_cast<size_t>(pack)].row;
}

const LibrarySong& WheelSong(int32_t song) { return (*wheel.songs)[static_cast<size_t>(song)]; }

const std::string& PackName(int32_t pack) {
  // Spans hold no name; it is read from the pack's first song, as a reference into the shelf's
  // list.
  return WheelSong(wheel.packs[static_cast<size_t>(pack)].firstSong).pack;
}

int32_t PackSongCount(int32_t pack) { return wheel.packs[static_cast<size_t>(pack)].songCount; }

bool PackIsOpen(int32_t pack) { return pack == wheel.openPack; }

uint64_t WheelVersion() { return wheel.version; }

bool LibraryScanning() { return wheel.scanning; }

size_t LibraryChartFilesRead() { return wheel.chartFilesRead; }
