// Charts as rows of frames, as the game's records hold them, and the lint that finds what would
// make a play misbehave: what the importer keeps and what lumaroc-chart checks.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "core/chart_record.h"

namespace chartfile {

// Rows closer than this cannot both be played: a hit blocks judgement for the next four frames
// and the key must be seen released in between.
constexpr int kMinRowGap = 6;

// A press looks for rows due up to 15 frames ahead first, so a later row of the same direction
// (modulo 4, as level 1 plays it) within 15 frames would take the earlier row's press.
constexpr int kMinSameDirectionGap = 16;

// One chart row: where it came from (text line, or record number from 1), its time in frames
// from the music's first sample, and its lane bytes as stored (1 = set, anything else clear).
struct Row {
  int line = 0;
  int32_t time = 0;
  uint8_t lanes[kLaneCount] = {};
};

struct Finding {
  int line = 0;
  bool error = true;  // false: a warning, the game copes but the chart is probably not as meant
  std::string what;
};

struct Chart {
  std::string title;
  std::vector<Row> rows;  // note rows only
  // The end record, as stored: by default there, with every lane byte 0 and nothing after it.
  // The game never reads past it; records that differ are kept so that they compile back.
  bool endRecord = true;
  uint8_t endLanes[kLaneCount] = {};
  std::vector<uint8_t> trailer;  // bytes after the end record
  std::vector<Finding> findings;
};

// The lanes whose byte is 1, in order.
std::vector<int> SetLanes(const uint8_t* lanes);
// Names a row by its line in findings that point at another row: "line 12" unless the rows came
// from elsewhere (an import names the place in the file it read).
using RowPlace = std::function<std::string(int line)>;
// A library chart is not held by the built-in chart table: its rows play to the end up to this.
constexpr int kMaxLibraryNoteRows = 20000;
// Adds a finding for everything in the rows that the game would play wrongly, rows past
// maxNoteRows included (the built-in table's 999 unless a library chart is linted).
void LintChart(Chart* chart, const RowPlace& place = nullptr, int maxNoteRows = kMaxNoteRows);
// True when chart holds an error finding.
bool HasErrors(const Chart& chart);

}  // namespace chartfile
