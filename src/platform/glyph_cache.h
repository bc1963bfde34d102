// The kit's default face rendered by FreeType, each glyph once per (size, code point).
#pragma once

#include <cstdint>

struct Glyph {
  int left = 0;     // from the pen to the bitmap's left edge
  int top = 0;      // from the baseline up to the bitmap's top row
  int width = 0;
  int rows = 0;
  int advance = 0;  // pen step in whole pixels
  const uint8_t* coverage = nullptr;  // width x rows anti-aliased coverage, 0-255
};

// Starts finding the face's file on a thread of its own, so that the search overlaps the
// window's start (or here and now when the background work is inline); the first call below that
// needs the face waits for it.
void StartFaceLookup();
// Pixels from the top of a size-high character cell down to the baseline; -1 without a font.
int GlyphAscender(int size);
// The glyph of a code point at a size (a cell size pixels high); null without a font.
const Glyph* FindGlyph(int size, char32_t code);
