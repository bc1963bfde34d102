// Player text (UTF-8) as the kit draws it: Shift-JIS, each character the set lacks (and each
// control character, which has no glyph) shown as '?', cut at a character where the room ends.
// The kit's face gives a single-byte character half the text size, a double-byte one the whole.
#pragma once

#include <cstddef>

struct FittedText {
  size_t bytes = 0;       // Shift-JIS bytes written before the terminator
  int replaced = 0;       // characters shown as '?'
  size_t firstReplacedAt = 0, firstReplacedLength = 0;  // the first of them; length 0: no UTF-8
  bool cut = false;       // the text did not fit whole
};

// Writes the text into out (capacity bytes with the terminator) within roomPixels at textSize.
FittedText FitShiftJis(const char* utf8, size_t length, int roomPixels, int textSize, char* out,
                       size_t capacity);

// Length of the UTF-8 sequence at text[at] (at < length), 0 where the bytes are not one.
size_t Utf8SequenceLength(const char* text, size_t length, size_t at);
