// Charts players already have: the .sm and .ssc files of StepMania, read for their four-panel
// single charts and their rows at the game's frames.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "core/chart_record.h"

namespace stepchart {

// What makes beats into seconds: #OFFSET, #BPMS, #STOPS, #DELAYS, #WARPS and #FAKES, each as
// pairs of beat and value in the file's order.
struct Timing {
  double offset = 0;
  std::vector<std::pair<double, double>> bpms, stops, delays, warps, fakes;
};

struct StepChart {
  std::string stepsType, description, meter;
  std::string difficulty;  // one of the five names (and Edit) where the file's is an old one
  std::string notes;       // the note data: measures of rows of column characters
  Timing timing;           // the song's, or the chart's own in a .ssc file
  std::string refused;     // why the chart's timing cannot be honoured, with its line; "" if it can
  int line = 0;            // where the chart starts in the file
};

struct StepFile {
  std::string title, artist, music;
  std::string sampleStart, sampleLength;  // #SAMPLESTART and #SAMPLELENGTH as written
  std::vector<StepChart> charts;
};

// Reads the tags of a .sm (ssc false) or .ssc file as the format's players do: a backslash makes
// the next character plain text; a .ssc chart with a #BPMS of its own (from #VERSION 0.7) takes
// its own timing tags as a whole in place of the song's, its #OFFSET where it gives one. A chart
// whose timing cannot be honoured (a BPM of 0 or below, a negative stop) carries the reason in
// refused. False with *error for text that is not such a file, or when every chart is refused.
bool ParseStepFile(const std::string& text, bool ssc, StepFile* file, std::string* error);

// The charts as `lumaroc-chart list` prints them, one line each: number, steps type,
// difficulty, meter and description, tab-separated.
std::string ListCharts(const StepFile& file);

struct ImportOptions {
  int chart = 0;           // from 1; 0: chosen by difficulty, or the only single chart
  std::string difficulty;  // matched without regard to case
  bool keys = false;       // the second key set (w s a d) instead of the four arrows
  int mostRows = kMaxNoteRows;  // rows past these many are left out: the built-in table's
};

// One row the game can hold: its frame, its lanes among the game's, and where it is in the file
// (measures from 1, beats from 0 within the measure).
struct StepRow {
  int32_t frame = 0;
  std::vector<int> lanes;
  size_t measure = 0;
  double beatInMeasure = 0;
};

struct StepRows {
  const StepChart* chart = nullptr;   // the chart chosen, one of the file's
  std::vector<StepRow> rows;          // in the order of the file
  std::vector<std::string> messages;  // what was left out and why, one line each
};

// The chosen chart's rows at the frames (60 a second, rounded to the nearest, an exact half away
// from zero) at which the music reaches them, each row's beat on the grid of 48 rows a beat. Rows
// the game cannot hold are left out and named in the messages by measure and beat. False with
// *error when no chart fits the options or the chosen one is refused.
bool ReadChartRows(const StepFile& file, const ImportOptions& options, StepRows* out, std::string* error);

// One line of text for listings and headers: control characters, tabs and '#' as spaces.
std::string OneLine(const std::string& s);
// A beat as the messages write it.
std::string BeatText(double beat);

}  // namespace stepchart
