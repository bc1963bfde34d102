// The result of a play of a library chart: its best from before the play, and the play saved in
// the library's plays (never in the built-in record file).
#pragma once

#include <algorithm>
#include <cstdint>

#include "library/chart_lint.h"
#include "platform/sound_source.h"

// Above the most points a library play can earn: a row kept every kMinRowGap frames through the
// longest music that plays, the play's two closing seconds after it and the audio offset's 200 ms,
// with seconds to spare, each a Great. A chart holds up to 20,000 rows, but some 9,000 at most are
// played: under 4,551,000 points, which the result's seven places show whole.
constexpr int32_t kMostLibraryPoints =
    std::min((kMaxSoundSeconds + 10) * 60 / chartfile::kMinRowGap + 1, chartfile::kMaxLibraryNoteRows) * 500;

// Whether the play on the screen is of a library chart.
bool LibraryPlayShown();
// The chart's best points from before this play: 0 when it has none (or for a built-in song),
// and for a best no play could have earned (a damaged plays database).
int32_t LibraryBestBeforePlay();
// Saves the play just graded, with its counts, points, grade and its own key log, on the kit's
// background work; nothing for a built-in song.
void SaveLibraryPlay();
