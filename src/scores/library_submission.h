// A play of a library chart as the score server takes it: the chart file read again (still the
// file played, by its hash), the music's length as the library's scan measured it into the
// chart's identity (the music is never sent), and the song's title and artist as the song select
// shows them.
#pragma once

#include <string>

#include "library/song_library.h"
#include "scores/submission.h"

// Fills what the submission says of the chart (isLibrary, library, content). False with a
// one-line reason when the file changed since, is not a .sm or .ssc of at most
// kMaxSentChartFileBytes, or the music could not be decoded (a length of 0).
bool SetLibraryChart(const LibrarySong& song, const LibraryChart& chart, Submission& submission,
                     std::string& error);
