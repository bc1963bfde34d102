/*
 * Bounds-checked picks for drawing numbers and grades, with -1 meaning no picture.
 */
#include "core/image_cells.h"

int32_t DigitAtPlace(int32_t value, int place) {
  if (value < 0 || place < 0 || place >= kDigitRowLength) return -1;
  int32_t power = 1;
  for (int k = 0; k < place; ++k) power *= 10;
  // 305 shows nothing at place 3, as 1000 exceeds it; 0 still shows its units digit.
  if (place > 0 && value < power) return -1;
  return (value / power) % 10;
}

int32_t CellOrNone(const int32_t* cells, int count, int32_t index) {
  return index >= 0 && index < count ? cells[index] : -1;
}
