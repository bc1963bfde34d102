// The songs folders as the player keeps them: a pack is a folder of song folders (PACK/SONG/),
// and a song folder holds a .ssc or a .sm file (the .ssc wins, as in the format's own players),
// or else the game's own text charts and the .lumaroc file that describes them
// (library/text_chart_song.h), beside its music. Nothing in these folders is ever written.
#pragma once

#include <atomic>
#include <cstddef>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "library/folder_listing.h"
#include "library/library_problem.h"

// More entries than this and a song folder is no song's (the scan would read a dump of files).
constexpr size_t kMaxSongFolderEntries = 1000;
// More than this in a songs folder or a pack and the rest is not read.
constexpr size_t kMaxFolderEntries = 100000;

struct SongFolder {
  std::string pack, name;        // the pack's and the song folder's names, UTF-8
  std::filesystem::path folder;
  FolderEntry chartFile;         // the .ssc, else the .sm, else the .lumaroc
  bool ssc = false;
  bool textCharts = false;       // chartFile is a .lumaroc file of text charts
  std::vector<FolderEntry> entries;  // the song folder's, where its music is found
  int syncOffsetMs = 0;          // the pack's (library/pack_settings.h)
};

struct SongFolderSearch {
  std::vector<LibraryProblem> problems;
  size_t foldersLeftOut = 0;      // song folders (or whole packs) a problem leaves out
};

// Every PACK/SONG/ folder of the songs folders that holds a chart file, a pack at a time: each
// pack's song folders go to pack once the pack is read, in the order of the songs folders, then
// of the names' bytes (a scan then holds one pack's listings at a time, never the whole tree's).
// A folder that cannot be read, a link loop, a song folder of too many files: one problem each in
// *search, and the walk goes on. Once *stop is set, the walk ends at the next folder.
void WalkSongFolders(const std::vector<std::filesystem::path>& songsFolders, const std::atomic<bool>* stop,
                     const std::function<void(std::vector<SongFolder> songs)>& pack, SongFolderSearch* search);

// The music file that a chart file's #MUSIC names, in the song folder, letter case aside (packs
// made on Windows name it as they please); with no #MUSIC, the folder's first .ogg or .mp3.
// Only a name inside the song folder is followed. Null with *reason.
const FolderEntry* FindMusic(const SongFolder& song, const std::string& music, std::string* reason);

// The entry of the song folder that a file names (UTF-8), as the music is found: exactly, else
// without regard to ASCII letter case; only a name inside the folder. Null with *reason.
const FolderEntry* FindSongFile(const SongFolder& song, const std::string& name, std::string* reason);
