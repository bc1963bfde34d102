// A song of the game's own text charts: a song folder with no .ssc or .sm may hold a .lumaroc
// file that describes the song (title, artist, music, preview) and names its text charts (the
// syntax of library/chart_text.h), each with its difficulty and meter. docs/formats.md has it.
#pragma once

#include <cstdint>
#include <string>

#include "library/library_index.h"
#include "library/song_folders.h"

constexpr char kSongDescriptionExtension[] = ".lumaroc";
// A .lumaroc larger than this is no description; it is not read.
constexpr int64_t kMaxSongDescriptionBytes = 64 * 1024;
// More chart lines than this and the rest are left out.
constexpr int kMaxDescribedCharts = 64;

// The facts of a song of text charts from its .lumaroc's bytes, each text chart it names read
// from the song folder. A line the description cannot use, a text chart missing or refused by
// the reader or the lint: a problem each (a text chart's with its name as the problem's file),
// and that chart left out. Each chart's textChart and textHash say which file it is.
ChartFileFacts ReadTextChartSong(const SongFolder& song, const std::string& description);

// Whether the text charts the facts were read from still have the sizes and times they had.
bool SideFilesUnchanged(const SongFolder& song, const ChartFileFacts& facts);
