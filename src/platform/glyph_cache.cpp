#include "platform/glyph_cache.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <future>
#include <string>
#include <system_error>
#include <unordered_map>
#include <vector>

#include "platform/background_work.h"
#include "platform/font_file.h"
#include "os/log.h"
#include "os/os_process.h"

namespace {

struct CachedGlyph {
  Glyph glyph;
  std::vector<uint8_t> pixels;
};

// The face stays open for the life of the process: finding and opening it is slow, and a
// restarted kit draws with the same face.
struct GlyphCache {
  bool tried = false;
  FT_Library library = nullptr;
  FT_Face face = nullptr;
  int faceSize = 0;  // the pixel size the face is set to
  std::unordered_map<int, int> ascenders;
  std::unordered_map<uint64_t, CachedGlyph> glyphs;
};
GlyphCache cache;

// The face found and opened, or null.
struct OpenedFace {
  FT_Library library = nullptr;
  FT_Face face = nullptr;
};

// Says why there is no face as soon as that is known: without it the game shows no text at all.
OpenedFace FindAndOpenFace() {
  OpenedFace opened;
  std::string failure;
  if (FT_Init_FreeType(&opened.library) != 0) {
    opened.library = nullptr;
    ReportProblem("FreeType could not start, so no text is drawn");
  } else if (OpenGothicFace(opened.library, opened.face, failure) != 0) {
    opened.face = nullptr;
    ReportNotice("%s, so no text is drawn (%s)", failure.c_str(), GothicFontAdvice());
  }
  return opened;
}

// StartFaceLookup's search, while it runs.
std::future<OpenedFace> opening;

bool OpenFace() {
  if (cache.tried) return cache.face != nullptr;
  cache.tried = true;
  const OpenedFace opened = opening.valid() ? opening.get() : FindAndOpenFace();
  cache.library = opened.library;
  cache.face = opened.face;
  return cache.face != nullptr;
}

bool SetSize(int size) {
  if (!OpenFace()) return false;
  if (cache.faceSize == size) return true;
  if (FT_Set_Pixel_Sizes(cache.face, 0, static_cast<FT_UInt>(size)) != 0) return false;
  cache.faceSize = size;
  return true;
}

inline int RoundPixels(FT_Pos value) { return static_cast<int>((value + 32) >> 6); }

}  // namespace

void StartFaceLookup() {
  if (cache.tried || opening.valid()) return;
  if (BackgroundWorkInline()) {
    OpenFace();
    return;
  }
  try {
    // Beside the window's start, which comes first: the face is wanted only by the first frame.
    opening = std::async(std::launch::async, [] {
      OsLowerThreadPriority();
      return FindAndOpenFace();
    });
  } catch (const std::system_error&) {
    // No thread to spare: OpenFace searches by itself.
  }
}

int GlyphAscender(int size) {
  auto found = cache.ascenders.find(size);
  if (found != cache.ascenders.end()) return found->second;
  if (!SetSize(size)) return -1;
  const int ascender = RoundPixels(cache.face->size->metrics.ascender);
  cache.ascenders.emplace(size, ascender);
  return ascender;
}

const Glyph* FindGlyph(int size, char32_t code) {
  const uint64_t key = (static_cast<uint64_t>(size) << 32) | code;
  auto found = cache.glyphs.find(key);
  if (found != cache.glyphs.end()) return &found->second.glyph;
  if (!SetSize(size)) return nullptr;
  // A code point the face cannot render is kept as an empty glyph, so it is not tried again.
  CachedGlyph& entry = cache.glyphs[key];
  // Outlines only, so that every size is anti-aliased the same way.
  if (FT_Load_Char(cache.face, code, FT_LOAD_RENDER | FT_LOAD_NO_BITMAP) != 0) return &entry.glyph;
  const FT_GlyphSlot slot = cache.face->glyph;
  const FT_Bitmap& bitmap = slot->bitmap;
  entry.glyph.advance = RoundPixels(slot->advance.x);
  if (bitmap.pixel_mode != FT_PIXEL_MODE_GRAY || bitmap.pitch < 0) return &entry.glyph;
  entry.pixels.resize(static_cast<size_t>(bitmap.width) * bitmap.rows);
  for (unsigned row = 0; row < bitmap.rows; ++row)
    for (unsigned column = 0; column < bitmap.width; ++column)
      entry.pixels[row * bitmap.width + column] =
          bitmap.buffer[static_cast<size_t>(row) * bitmap.pitch + column];
  entry.glyph.left = slot->bitmap_left;
  entry.glyph.top = slot->bitmap_top;
  entry.glyph.width = static_cast<int>(bitmap.width);
  entry.glyph.rows = static_cast<int>(bitmap.rows);
  entry.glyph.coverage = entry.pixels.data();
  return &entry.glyph;
}
