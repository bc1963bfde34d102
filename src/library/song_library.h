// The player's song library: the songs folders scanned, each chart file read once and then kept
// in the index (a second scan with nothing changed reads no chart file), and the report of what
// was left out, in the data folder given to it.
#pragma once

#include <atomic>
#include <cstddef>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "library/chart_identity.h"
#include "library/library_index.h"
#include "library/library_problem.h"

// The files the library keeps in its data folder.
constexpr char kLibraryIndexName[] = "library-index.db";
constexpr char kLibraryPlaysName[] = "library-plays.db";
constexpr char kLibraryReportName[] = "library.log";

struct LibraryChart {
  ChartFacts facts;
  ChartIdentity identity;
  // A .lumaroc's chart: the text chart file its rows are read from, whole. Empty for a step
  // file's chart, whose rows are the song's chartFile's chart at facts.position among its
  // dance-single charts.
  std::filesystem::path textChartFile;
};

struct LibrarySong {
  std::string pack, folder;          // folder names, UTF-8
  std::string title, artist;         // UTF-8; the title is the folder's name when the file has none
  std::filesystem::path chartFile, music;  // the .ssc, .sm or .lumaroc; the music file
  double previewStart = 0, previewLength = 0;  // seconds; a length of 0: the file gives none
  std::vector<LibraryChart> charts;  // every playable dance-single chart, in the file's order
};

struct LibraryScan {
  std::vector<LibrarySong> songs;  // in the order of library/song_order.h; empty when a feed took them
  size_t songsKept = 0, chartsKept = 0;  // the songs listed and their charts
  std::vector<LibraryProblem> problems;
  std::vector<std::string> notices;  // about the data folder's own files (an index set aside)
  size_t songsLeftOut = 0, chartsLeftOut = 0;
  size_t chartFiles = 0, filesRead = 0;  // chart files found; of them read (the rest from the index)
  size_t musicMeasured = 0;               // music files measured (the rest from the index)
  bool stopped = false;                   // stopped early by its feed: the lists are partial
};

// Scans the songs folders. With a data folder the index is kept there and the report written to
// it (kLibraryReportName); with none (empty) the index lives in memory and nothing is written.
// False with *error only when the data folder's index cannot be had at all.
bool ScanLibrary(const std::vector<std::filesystem::path>& songsFolders, const std::filesystem::path& dataFolder,
                 LibraryScan* scan, std::string* error);

// What a scan tells as it goes, from the thread it runs on.
struct ScanFeed {
  // The chart files found, once the folders are walked.
  std::function<void(size_t chartFiles)> found;
  // Each pack's songs once its chart files are read (a pack of two songs folders comes twice),
  // with the chart files read so far. They are moved to it: the scan's own list stays empty.
  std::function<void(std::vector<LibrarySong> songs, size_t filesRead)> pack;
  // Once set, the scan stops at the next song folder: the index keeps the files read, no report
  // is written, and the scan's lists hold what was done (scan->stopped).
  const std::atomic<bool>* stop = nullptr;
};
bool ScanLibrary(const std::vector<std::filesystem::path>& songsFolders, const std::filesystem::path& dataFolder,
                 LibraryScan* scan, std::string* error, const ScanFeed& feed);

// The report as library.log holds it: a line of counts, then each notice and problem.
std::string LibraryReport(const LibraryScan& scan);
