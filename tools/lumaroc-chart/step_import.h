// Charts players already have: the .sm and .ssc files of StepMania, read for their four-panel
// single charts and turned into the text chart.
#pragma once

#include <string>
#include <utility>
#include <vector>

namespace stepchart {

// What makes beats into seconds: #OFFSET, #BPMS, #STOPS, #DELAYS and #WARPS, each as pairs of
// beat and value in the file's order.
struct Timing {
  double offset = 0;
  std::vector<std::pair<double, double>> bpms, stops, delays, warps, fakes;
};

struct StepChart {
  std::string stepsType, description, difficulty, meter;
  std::string notes;    // the note data: measures of rows of column characters
  Timing timing;        // the song's, or the chart's own in a .ssc file
  int line = 0;         // where the chart starts in the file
};

struct StepFile {
  std::string title, music;
  std::vector<StepChart> charts;
};

// Reads the tags of a .sm (ssc false) or .ssc file. False with *error for text that is not such
// a file or timing the import cannot honour (a BPM of 0 or below, a negative stop).
bool ParseStepFile(const std::string& text, bool ssc, StepFile* file, std::string* error);

// The charts as `lumaroc-chart list` prints them, one line each: number, steps type,
// difficulty, meter and description, tab-separated.
std::string ListCharts(const StepFile& file);

struct ImportOptions {
  int chart = 0;           // from 1; 0: chosen by difficulty, or the only single chart
  std::string difficulty;  // matched without regard to case
  bool keys = false;       // the second key set (w s a d) instead of the four arrows
};

struct Imported {
  std::string text;                   // the text chart
  std::vector<std::string> messages;  // what was left out and why, one line each
};

// The chosen chart as a text chart, its rows at the frames (60 a second, rounded to the nearest)
// at which the music reaches them. Rows the game cannot hold are left out and named in the
// messages by measure and beat. False with *error when no chart fits the options.
bool ImportChart(const StepFile& file, const ImportOptions& options, Imported* out, std::string* error);

}  // namespace stepchart
