// The player's library as the running game holds it: the songs folders named at start-up are
// scanned, the song select takes the songs found so far once a frame, a library play takes its
// chart from here and its finished play is saved here. With no folders there is no library and
// nothing of it runs: the game is the built-in game.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "library/song_library.h"

// Starts the library of these songs folders, its index, plays and report in dataFolder. The
// folders that do not exist are left out without a word; none at all leaves the library off.
// The scan runs on a thread of the kit's background work (platform/background_work.h), or here
// and now when that work is inline; the plays open here.
void OpenShelf(const std::vector<std::filesystem::path>& songsFolders,
               const std::filesystem::path& dataFolder);
// Stops a scan still running at its next song folder, waits for it and closes the databases; at
// the end of a run and before a new OpenShelf.
void CloseShelf();
// True between OpenShelf with at least one folder and CloseShelf.
bool ShelfInUse();

struct ShelfView {
  bool scanning = false;         // a scan is still running: the song select says so
  size_t chartFilesRead = 0;     // of the scan so far, for that line
  size_t chartFiles = 0;         // found by the scan so far; all of them once it has walked the folders
  const std::vector<LibrarySong>* songs = nullptr;  // never null while the shelf is in use
  uint64_t version = 0;          // changes whenever songs changed
};
// Once a frame, on the game's thread: the songs found so far (they come pack by pack while a
// scan runs), in the order of library/song_order.h. The list changes only in this call, so a
// pointer into it holds until the next one.
ShelfView UpdateShelf();

struct ShelfBest {
  bool played = false;
  int32_t points = 0;
  int32_t grade = 0;
};
// The best play of a chart, as the plays database holds it.
ShelfBest ShelfBestOf(const ChartIdentity& chart);
