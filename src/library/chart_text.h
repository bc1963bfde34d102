// The game's own charts as the library and the tools read them: the text chart (the syntax of
// `lumaroc-chart compile`) and the 24-byte records the game plays. Writing them is the tools'.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "library/chart_lint.h"

namespace chartfile {

// Reads the text syntax into chart; syntax problems become error findings. False on any error.
// Besides the header and the rows, a lane may be given as NAME=BYTE (the byte stored for it,
// 0-255), and after the last row "end LANES" gives the end record's lanes ("end none": the file
// stops without one) and "after HEX..." bytes that follow it.
bool ParseChartText(const std::string& text, Chart* chart);
// Reads 24-byte records up to the end record; damaged files become findings. False on any error.
bool ReadChartRecords(const std::vector<uint8_t>& bytes, Chart* chart);
// The lane's name in the text syntax: up down left right w s a d, or its number for 8-19.
std::string LaneName(int lane);

}  // namespace chartfile
