/*
 * Turns a line of UTF-8 text into a coverage mask with FreeType. Typeface owns the library and the
 * face, and must be opened before Letter uses it. Letter renders the glyphs along a pen position
 * and merges them into one box trimmed to the ink, which Set then places in a mask of the wanted
 * size.
 */
#include "lettering.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H

#include <algorithm>
#include <climits>
#include <cstdint>
#include <vector>

#include "platform/font_file.h"

namespace art {
namespace {

// Next code point of UTF-8 text at i, advancing i; '?' for a malformed sequence.
uint32_t NextCodePoint(const std::string& text, size_t& i) {
  const auto byte = [&](size_t k) { return static_cast<uint8_t>(text[k]); };
  const uint8_t lead = byte(i++);
  // The lead byte's top bits tell how many bytes follow. For E3 81 82, E3 gives 2 and leaves the
  // bits 3; the next bytes make that 0xC1 and then 0x3042.
  int more = lead < 0x80         ? 0
             : (lead >> 5) == 6  ? 1
             : (lead >> 4) == 14 ? 2
             : (lead >> 3) == 30 ? 3
                                 : -1;
  if (more < 0) return '?';
  uint32_t cp = more == 0 ? lead : lead & (0x3F >> more);
  for (; more > 0; --more) {
    // The offending byte is not consumed, so the next call starts with it and a valid character
    // after a broken one survives.
    if (i >= text.size() || (byte(i) >> 6) != 2) return '?';
    cp = cp << 6 | (byte(i++) & 0x3F);
  }
  return cp;
}

}  // namespace

// The face goes first, because closing the library also frees its faces.
Typeface::~Typeface() {
  if (face_ != nullptr) FT_Done_Face(face_);
  if (library_ != nullptr) FT_Done_FreeType(library_);
}

bool Typeface::Open(std::string* error) {
  if (FT_Init_FreeType(&library_) != 0) {
    library_ = nullptr;
    *error = "FreeType could not start";
    return false;
  }
  if (OpenGothicFace(library_, face_, *error) != 0) {
    *error += " (Debian package fonts-ipafont-gothic)";
    return false;
  }
  return true;
}

Lettering Letter(const Typeface& face, const std::string& text, int size, float bold, int extra) {
  struct Glyph {
    std::vector<uint8_t> coverage;
    int left, top, width, rows;
  };
  // Setting the size and loading glyphs change the shared FT_Face, even though the Typeface is
  // const.
  FT_Face ft = face.face();
  FT_Set_Pixel_Sizes(ft, 0, static_cast<FT_UInt>(size));
  std::vector<Glyph> glyphs;
  int penX = 0, minX = INT_MAX, minY = INT_MAX, maxX = INT_MIN, maxY = INT_MIN;
  for (size_t i = 0; i < text.size();) {
    const FT_UInt index = FT_Get_Char_Index(ft, NextCodePoint(text, i));
    // Embedded bitmaps are refused so that there is an outline to thicken. A glyph that fails is
    // skipped and the pen stays put.
    if (FT_Load_Glyph(ft, index, FT_LOAD_NO_BITMAP | FT_LOAD_NO_HINTING) != 0) continue;
    FT_GlyphSlot slot = ft->glyph;
    if (bold > 0 && slot->format == FT_GLYPH_FORMAT_OUTLINE)
      FT_Outline_Embolden(&slot->outline, static_cast<FT_Pos>(bold * 64.0f));
    if (FT_Render_Glyph(slot, FT_RENDER_MODE_NORMAL) != 0) continue;
    const FT_Bitmap& bm = slot->bitmap;
    Glyph g{{},
            penX + slot->bitmap_left,
            -slot->bitmap_top,
            static_cast<int>(bm.width),
            static_cast<int>(bm.rows)};
    // The pixels are copied because the next load reuses the slot; rows are pitch bytes apart,
    // which need not equal the width.
    for (int r = 0; r < g.rows; ++r)
      for (int c = 0; c < g.width; ++c) g.coverage.push_back(bm.buffer[r * bm.pitch + c]);
    if (g.width > 0 && g.rows > 0) {
      minX = std::min(minX, g.left);
      minY = std::min(minY, g.top);
      maxX = std::max(maxX, g.left + g.width);
      maxY = std::max(maxY, g.top + g.rows);
    }
    glyphs.push_back(std::move(g));
    // The advance is in 64ths of a pixel and is rounded: 650 gives 682 >> 6 = 10. Bold adds only
    // its whole pixels. A space has no ink but still moves the pen.
    penX += static_cast<int>((slot->advance.x + 32) >> 6) + static_cast<int>(bold) + extra;
  }
  Lettering out;
  // The limits never moved, so nothing had ink and the result is an empty mask.
  if (minX > maxX) return out;
  out.ink = Mask(maxX - minX, maxY - minY);
  out.left = minX;
  out.top = minY;
  for (const Glyph& g : glyphs)
    for (int r = 0; r < g.rows; ++r)
      for (int c = 0; c < g.width; ++c) {
        float& dst =
            out.ink
                .cover[static_cast<size_t>(g.top - minY + r) * out.ink.width + (g.left - minX + c)];
        // Neighbouring glyphs may overlap, so coverage is added and capped at full.
        dst = std::min(1.0f, dst + g.coverage[static_cast<size_t>(r) * g.width + c] / 255.0f);
      }
  return out;
}

Mask Set(const Lettering& text, int width, int height, int x, int y) {
  Mask out(width, height);
  for (int r = 0; r < text.ink.height; ++r)
    for (int c = 0; c < text.ink.width; ++c) {
      const int tx = x + c, ty = y + r;
      // Ink outside the target is cropped, so x and y may be negative.
      if (tx < 0 || ty < 0 || tx >= width || ty >= height) continue;
      out.cover[static_cast<size_t>(ty) * width + tx] = text.ink.At(c, r);
    }
  return out;
}

}  // namespace art
