// The timing of every judged row of a session's plays, as lumaroc-sim --timing writes it: a CSV
// table or a graph (PNG), chosen by the file's extension.
#pragma once

#include <string>
#include <vector>

#include "core/game_state.h"

struct TimedPlay {
  int song;   // 0-4
  int level;  // 1 or 2
  std::vector<HitTiming> rows;
};

// The plays' rows under the header song,level,row,row_time,press_frame,error_frames,error_ms,
// judgement; a Miss has no press frame nor error.
std::string TimingCsv(const std::vector<TimedPlay>& plays);
// One band of kTimingBandHeight pixels a play: the row's time in the song across, its error up
// (late) and down, coloured by judgement, the Great and Good windows' edges as lines. Drawn with
// the kit's canvas and text; false with error when the file cannot be written.
constexpr int kTimingGraphWidth = 640;
constexpr int kTimingBandHeight = 240;
bool WriteTimingGraph(const std::string& path, const std::vector<TimedPlay>& plays,
                      std::string& error);
// The file's kind by its extension: true for .png, false for .csv; false with error for others.
bool TimingFileIsGraph(const std::string& path, bool& graph, std::string& error);
