// Charts as the tools write them: the 24-byte records the game reads and the text chart of their
// rows (reading both, the rows and their lint are the library's, library/chart_text.h).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "library/chart_text.h"

namespace chartfile {

// The rows as the game's records, end record included.
std::vector<uint8_t> ChartRecords(const Chart& chart);
// The rows in the text syntax, one `@FRAME lanes` line each, with the end record's lines where
// it is not the default: text that ParseChartText and ChartRecords turn back into the same bytes.
std::string DumpChart(const Chart& chart);

}  // namespace chartfile
