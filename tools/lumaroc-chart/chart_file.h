// Charts as the tools see them: the text chart, the 24-byte records the game reads, and the
// lint that finds what would make a play misbehave.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "play/chart_record.h"

namespace chartfile {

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

// Reads the text syntax into chart; syntax problems become error findings. False on any error.
// Besides the header and the rows, a lane may be given as NAME=BYTE (the byte stored for it,
// 0-255), and after the last row "end LANES" gives the end record's lanes ("end none": the file
// stops without one) and "after HEX..." bytes that follow it.
bool ParseChartText(const std::string& text, Chart* chart);
// Reads 24-byte records up to the end record; damaged files become findings. False on any error.
bool ReadChartRecords(const std::vector<uint8_t>& bytes, Chart* chart);
// Names a row by its line in findings that point at another row: "line 12" unless the rows came
// from elsewhere (an import names the place in the file it read).
using RowPlace = std::function<std::string(int line)>;
// Adds a finding for everything in the rows that the game would play wrongly.
void LintChart(Chart* chart, const RowPlace& place = nullptr);
// True when chart holds an error finding.
bool HasErrors(const Chart& chart);
// The rows as the game's records, end record included.
std::vector<uint8_t> ChartRecords(const Chart& chart);
// The rows in the text syntax, one `@FRAME lanes` line each, with the end record's lines where
// it is not the default: text that ParseChartText and ChartRecords turn back into the same bytes.
std::string DumpChart(const Chart& chart);
// The lane's name in the text syntax: up down left right w s a d, or its number for 8-19.
std::string LaneName(int lane);

}  // namespace chartfile
