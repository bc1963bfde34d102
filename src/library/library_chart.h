// A library chart as the play takes it: its file read again, its rows at the game's frames.
#pragma once

#include <string>
#include <vector>

#include "library/song_library.h"
#include "library/step_file.h"

// The chart's rows as the scan counted them (up to kMaxLibraryNoteRows, the rows the game cannot
// hold left out as the importer leaves them), moved by the pack's SyncOffset: an ITG pack's rows
// come 9 ms earlier, as a NULL machine plays them. False with *error when the file cannot be read,
// is no longer the one scanned (its bytes changed since: another chart), or the chart is refused.
bool ReadLibraryChartRows(const LibrarySong& song, const LibraryChart& chart, std::vector<stepchart::StepRow>* rows,
                          std::string* error);
