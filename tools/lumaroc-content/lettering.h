// Text rendered into coverage masks with FreeType, in IPA Gothic, the game's own face.
#pragma once

#include <memory>
#include <string>

#include "raster.h"

struct FT_LibraryRec_;
struct FT_FaceRec_;

namespace art {

class Typeface {
 public:
  Typeface() = default;
  ~Typeface();
  Typeface(const Typeface&) = delete;
  Typeface& operator=(const Typeface&) = delete;
  // Opens IPA Gothic; false with *error when it is not installed or cannot be read.
  bool Open(std::string* error);
  FT_FaceRec_* face() const { return face_; }

 private:
  FT_LibraryRec_* library_ = nullptr;
  FT_FaceRec_* face_ = nullptr;
};

// A line of text as ink coverage, the box trimmed to the ink; (left, top) is the box's corner
// from the pen's start on the baseline (top is negative above the baseline).
struct Lettering {
  Mask ink{0, 0};
  int left = 0, top = 0;
};

// Renders UTF-8 text at pixel size, each glyph thickened by bold pixels and spaced by extra
// pixels; invalid UTF-8 bytes are drawn as '?'.
Lettering Letter(const Typeface& face, const std::string& text, int size, float bold = 0.0f,
                 int extra = 0);
// Copies lettering into a mask of the target's size with the ink's top-left corner at (x, y).
Mask Set(const Lettering& text, int width, int height, int x, int y);

}  // namespace art
