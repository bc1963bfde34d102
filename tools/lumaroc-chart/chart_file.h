// Charts as the tools see them: the text chart, the 24-byte records the game reads, and the
// lint that finds what would make a play misbehave.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace chartfile {

constexpr int kLaneCount = 20;      // lane bytes per record
constexpr int kMaxNoteRows = 999;   // the game's table holds 1000 records, the end record included
constexpr int kEarliestTime = -410; // a row spawns 190 frames early, and the play starts at -600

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
  std::vector<Row> rows;  // note rows only; the end record is implied
  std::vector<Finding> findings;
};

// Reads the text syntax into chart; syntax problems become error findings. False on any error.
bool ParseChartText(const std::string& text, Chart* chart);
// Reads 24-byte records up to the end record; damaged files become findings. False on any error.
bool ReadChartRecords(const std::vector<uint8_t>& bytes, Chart* chart);
// Adds a finding for everything in the rows that the game would play wrongly.
void LintChart(Chart* chart);
// True when chart holds an error finding.
bool HasErrors(const Chart& chart);
// The rows as the game's records, end record included.
std::vector<uint8_t> ChartRecords(const Chart& chart);
// The rows in the text syntax, one `@FRAME lanes` line each.
std::string DumpChart(const Chart& chart);
// The lane's name in the text syntax: up down left right w s a d, or its number for 8-19.
std::string LaneName(int lane);

}  // namespace chartfile
