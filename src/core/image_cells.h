// Picking cells of the digit and grade pictures without leaving the ten cells.
#pragma once

#include <cstdint>

constexpr int kDigitRowLength = 7;  // units up to millions

// The digit of `value` at place k (0 units, 6 millions), or -1 when that place shows nothing:
// a higher place below the value's first digit, a place above the millions, or a negative value.
int32_t DigitAtPlace(int32_t value, int place);

// cells[index] when index is 0 to count-1, else -1 (no image: draws nothing).
int32_t CellOrNone(const int32_t* cells, int count, int32_t index);
