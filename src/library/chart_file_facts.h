// What the library keeps of one .sm or .ssc file: read by the step reader, every dance-single
// chart with its difficulty, meter and the rows the game keeps of it.
#pragma once

#include <cstdint>
#include <string>

#include "library/library_index.h"

// A chart file larger than this is no song's; it is not read.
constexpr int64_t kMaxChartFileBytes = 16 << 20;

// The facts of the file's bytes (its size and time left for the caller). A file that cannot be
// read at all, or a chart of it that cannot be played, leaves a problem (by line where there is
// one) and no chart.
ChartFileFacts ReadChartFileFacts(const std::string& bytes, bool ssc);
