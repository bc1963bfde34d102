// A play's judged rows read back from the table lumaroc-sim --timing writes (and the board
// keeps), so that its graph is drawn by the same code as lumaroc-sim's.
#pragma once

#include <string>
#include <vector>

#include "timing_report.h"

// The plays of the table; rows it cannot read are skipped.
std::vector<TimedPlay> ReadTimingCsv(const std::string& csv);
