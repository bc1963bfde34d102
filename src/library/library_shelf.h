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

#include "library/play_store.h"
#include "library/song_library.h"

// Starts the library of these songs folders, its index, plays and report in dataFolder. The
// folders that do not exist are left out without a word; none at all leaves the library off.
// The plays database opens and then the scan runs on a thread of the kit's background work
// (platform/background_work.h), or here and now when that work is inline. The thread begins at
// LetShelfScan or the first UpdateShelf, so that it never competes with the start-up.
void OpenShelf(const std::vector<std::filesystem::path>& songsFolders,
               const std::filesystem::path& dataFolder);
// Stops a scan still running at its next song folder, waits for it and closes the databases; at
// the end of a run and before a new OpenShelf.
void CloseShelf();
// True between OpenShelf with at least one folder and CloseShelf.
bool ShelfInUse();
// After each frame shown: the first lets the scan begin.
void LetShelfScan();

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
// The best play of a chart, as the plays database holds it; none while the database is still
// being opened (UpdateShelf's version changes once it is).
ShelfBest ShelfBestOf(const ChartIdentity& chart);

// The song at this index of the list UpdateShelf last gave, without updating it; nullptr for an
// index it does not have (and while the shelf is closed).
const LibrarySong* ShelfSongAt(int song);
// The song and chart of that list whose identity has this ChartKey; false when none has.
bool FindShelfChart(const std::string& chartKey, int* song, int* chart);

// A library play's own key log, kept by the key recorder when the play ends, until the save of
// the play takes it; empty when none was kept.
void KeepShelfKeyLog(std::string keyLog);
std::string TakeShelfKeyLog();
// Saves a finished play (its id left for the save to give) on the kit's background work, inline
// with the inline switch; a save that fails is reported. The saves are done in the order given,
// and CloseShelf waits for them.
void ShelfSavePlay(PlayRecord record);
// Returns once every play given to ShelfSavePlay so far is saved.
void WaitForShelfSaves();
