// The game folder: where the game finds its content (load.fds or load/), and where this copy
// keeps the player's records, log and settings file.
#pragma once

#include <string>

// Where this copy keeps its files, UTF-8. A portable copy keeps everything in its game folder;
// an installed one (its content in ../share/games/lumaroc/ beside the executable's folder, or
// beside a file installed.txt, as the packages lay it out) cannot write there and keeps the
// player's files in the player's own folders (OsGetPlayerFolder). An installed copy given a song
// pack with --dir keeps them there too: only the pack's records are the pack's own, in its data/
// (or, when the pack cannot be written, under the pack's name in the player's data folder), and
// the pack's own lumaroc.ini may set only how its songs look and play (PackMaySet).
struct GameFolders {
  bool installed = false;
  std::string content;   // the game folder, absolute; the game runs in it
  std::string records;   // the record file ("data" in the game folder when portable)
  std::string log;       // the log; the records folder but for a pack
  std::string settings;  // the settings file ("lumaroc.ini" in the game folder when portable)
  std::string packSettings;  // the pack's own settings file, read after settings; empty: none
  // The player's songs folder ("songs" in the game folder when portable, beside the player's
  // data folder when installed); the song library keeps its databases in log's folder.
  std::string songs;
};

// Enters dir when one is given (UTF-8). Otherwise the game stays in the working folder when that
// holds its content, and else enters the folder of its executable, as a game started from a
// shortcut runs in its own folder, or the installed layout's content folder. Content found
// nowhere is reported, and the game runs on. 0, or -1 (reported) when dir cannot be entered.
int EnterGameFolder(const std::string& dir, GameFolders& folders);

// Makes the installed copy's records and log folders, with the folders above them that are
// missing (a new player has no ~/.local/share yet); a failure shows when the records are saved.
void MakeRecordsFolder(const GameFolders& folders);

// Makes the folder at path (UTF-8, '/' separators), with the folders above it that are missing.
void MakeFolderPath(const std::string& folder);

// Lines for --help: which folders this copy uses, written with the system's own separator.
std::string GameFoldersText(const GameFolders& folders);
// The line for --help after those: the songs folder the song library reads.
std::string SongsFolderText(const GameFolders& folders);

// The working folder, UTF-8 with '/' separators; empty when it cannot be told.
std::string WorkingFolderPath();
// A path (UTF-8) given in folder, as seen from anywhere: itself when absolute, else folder/path.
std::string PathGivenIn(const std::string& folder, const std::string& path);
