// The StepMania charts of library/step_file.h as text charts, for `lumaroc-chart import`.
#pragma once

#include <string>
#include <vector>

#include "library/step_file.h"

namespace stepchart {

struct Imported {
  std::string text;                   // the text chart
  std::vector<std::string> messages;  // what was left out and why, one line each
};

// The chosen chart as a text chart, one `@FRAME lanes` line per row the game can hold, with the
// measure and beat it came from as a comment. False with *error when no chart fits the options.
bool ImportChart(const StepFile& file, const ImportOptions& options, Imported* out, std::string* error);

}  // namespace stepchart
