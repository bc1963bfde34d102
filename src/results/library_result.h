// The result of a play of a library chart: its best from before the play, and the play saved in
// the library's plays (never in the built-in record file).
#pragma once

#include <cstdint>

// Whether the play on the screen is of a library chart.
bool LibraryPlayShown();
// The chart's best points from before this play: 0 when it has none (or for a built-in song).
int32_t LibraryBestBeforePlay();
// Saves the play just graded, with its counts, points, grade and its own key log, on the kit's
// background work; nothing for a built-in song.
void SaveLibraryPlay();
