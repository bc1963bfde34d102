// The library index: what the scan learnt of each chart file (its path, size, last write and
// hash, and the facts the song select needs), so that a file whose size and time have not
// changed is never read again. It can always be made again from the files: a damaged one is set
// aside and made anew, a newer or older schema dropped.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "library/library_problem.h"
#include "library/sqlite_database.h"
#include "os/sha256.h"

struct ChartFacts {
  int position = 0;  // among the file's dance-single charts, from 1
  std::string difficulty;
  int meter = 0;
  int rowsKept = 0, rowsTotal = 0;  // the note rows the game holds, of the chart's note rows
  std::string textChart;  // a .lumaroc's chart: its text chart's name in the song folder (UTF-8)
  Sha256Digest textHash{};  // and the SHA-256 of that file's bytes
};

// A file that a .lumaroc names, as it was when read: a change of it reads the song again.
struct SideFile {
  std::string name;  // as the .lumaroc names it
  int64_t size = -1, writeTime = -1;  // -1: not there as a file
};

// The song's music file as it was when measured: a change of its size or time measures it again.
struct MusicLength {
  int64_t size = -1, writeTime = -1;  // -1: never measured
  int64_t frames = -1;                // library/music_length.h; -1: it cannot be decoded
};

struct ChartFileFacts {
  int64_t size = 0, writeTime = 0;
  Sha256Digest hash{};
  std::string title, artist, music;  // UTF-8; music as the file names it
  double previewStart = 0, previewLength = 0;  // seconds; a length of 0: the file gives none
  std::vector<SideFile> sideFiles;    // a .lumaroc's text charts
  MusicLength musicLength;            // of the music file the song plays
  std::vector<ChartFacts> charts;     // the playable ones
  int chartsLeftOut = 0;              // dance-single charts that cannot be played
  std::vector<LibraryProblem> problems;  // what the reading found, file empty for the file read
                                         // (a text chart's name in the song folder otherwise)
};

class LibraryIndex {
 public:
  // Opens the index at path (empty: one in memory, gone at the end). A damaged file is set aside
  // and a new index made: *notice then says so (else it is left empty). False with *error when
  // no index can be had at all, and also, with the file left as it is, when a full disk or the
  // system keeps a sound one from opening.
  bool Open(const std::filesystem::path& path, std::string* notice, std::string* error);
  // The facts of the file whose path has these bytes, while its size and time are those indexed.
  const ChartFileFacts* Find(const std::string& pathKey, int64_t size, int64_t writeTime) const;
  // Files read again (their new facts) and files gone, in one transaction.
  bool Update(const std::vector<std::pair<std::string, ChartFileFacts>>& changed,
              const std::vector<std::string>& removed, std::string* error);
  // Every path key indexed.
  std::vector<std::string> Keys() const;

 private:
  bool Prepare(std::string* error);
  bool Load(std::string* error);
  SqliteDatabase db_;
  std::unordered_map<std::string, ChartFileFacts> files_;
};
