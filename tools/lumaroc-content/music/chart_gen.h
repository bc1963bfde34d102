// Charts made from a song's own notes, so every row falls on something the player hears.
#pragma once

#include <string>

#include "score.h"

namespace music {

// The song's chart in the text syntax: arrow rows (codes 0-3) on the notes of the score's arrow
// instruments, second-key-set rows (codes 4-7) on its key instruments, at most one row per
// chart gap, and directions chosen so that every row can be played Great.
std::string MakeChartText(const Song& song, const std::string& source);

}  // namespace music
