// The kit's text: printf-style Shift-JIS text drawn with the default face at the current size.
#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "platform/call_log.h"
#include "platform/canvas.h"
#include "platform/glyph_cache.h"
#include "platform/kit.h"
#include "platform/kit_internal.h"
#include "archive/code_page.h"
#include "os/utf.h"

namespace {

constexpr int kDefaultTextSize = 16;
constexpr int kMaxTextSize = 256;
constexpr size_t kMaxTextBytes = 1024;
// Text placed further out than this cannot reach the screen; refusing it keeps the pen in range.
constexpr int kFarAway = 1 << 24;

struct TextState {
  int size = kDefaultTextSize;
};
TextState text;

// Decodes Shift-JIS into code points, skipping bytes that are not Shift-JIS; the count written.
// A whole text converts in one call; one with a stray byte is taken a character at a time.
size_t DecodeShiftJis(const char* narrow, char32_t* codes, size_t capacity) {
  const size_t length = std::strlen(narrow);
  const size_t room = capacity * sizeof(char32_t);
  const long whole = ConvertCharset("CP932", "UTF-32LE", narrow, length,
                                    reinterpret_cast<char*>(codes), room);
  if (whole >= 0) return static_cast<size_t>(whole) / sizeof(char32_t);
  const auto* bytes = reinterpret_cast<const uint8_t*>(narrow);
  size_t count = 0;
  for (size_t at = 0; at < length && count < capacity;) {
    const size_t n = CharacterLength(932, bytes + at, length - at);
    char32_t code[2];  // the character and the terminator's room
    if (ConvertCharset("CP932", "UTF-32LE", narrow + at, n, reinterpret_cast<char*>(code),
                       sizeof code) == sizeof(char32_t)) {
      codes[count++] = code[0];
      at += n;
    } else {
      ++at;  // an invalid or cut-off sequence: drop its first byte and go on
    }
  }
  return count;
}

// A glyph of a laid-out text, with its pen position from the text's top-left corner.
struct PlacedGlyph {
  const Glyph* glyph;
  int penX;
  int baseline;
};

// Places each character's glyph (the face's glyphs live as long as the process); the count
// placed, at most one a byte of the text.
size_t LayOut(const char* narrow, int size, int ascender, PlacedGlyph* placed) {
  char32_t codes[kMaxTextBytes];
  const size_t count = DecodeShiftJis(narrow, codes, kMaxTextBytes);
  size_t placedCount = 0;
  int penX = 0, baseline = ascender;
  for (size_t i = 0; i < count; ++i) {
    if (codes[i] == U'\n') {
      penX = 0;
      baseline += size;
      continue;
    }
    const Glyph* glyph = FindGlyph(size, codes[i]);
    if (glyph == nullptr) continue;
    placed[placedCount++] = {glyph, penX, baseline};
    penX += glyph->advance;
  }
  return placedCount;
}

// The layouts of recent texts, so that a text drawn every frame is decoded and looked up once.
// Short texts only, each in a slot chosen by its size and bytes: a few kilobytes in all, and no
// allocation while the game runs.
constexpr size_t kRunSlots = 16;
constexpr size_t kRunTextBytes = 64;

struct GlyphRun {
  int size = 0;  // 0 while the slot is empty
  size_t length = 0;
  char text[kRunTextBytes];
  size_t count = 0;
  PlacedGlyph glyphs[kRunTextBytes];
};
GlyphRun runs[kRunSlots];

size_t RunSlot(const char* narrow, size_t length, int size) {
  uint32_t hash = 2166136261u ^ static_cast<uint32_t>(size);  // FNV-1a
  for (size_t i = 0; i < length; ++i)
    hash = (hash ^ static_cast<uint8_t>(narrow[i])) * 16777619u;
  return hash % kRunSlots;
}

// The text's layout at a size: from its slot, laid out into the slot if it is not there.
const GlyphRun& RunOf(const char* narrow, size_t length, int size, int ascender) {
  GlyphRun& run = runs[RunSlot(narrow, length, size)];
  if (run.size != size || run.length != length || std::memcmp(run.text, narrow, length) != 0) {
    run.count = LayOut(narrow, size, ascender, run.glyphs);
    std::memcpy(run.text, narrow, length);
    run.length = length;
    run.size = size;
  }
  return run;
}

void DrawGlyph(int left, int top, const Glyph& glyph, uint32_t rgb) {
  const ClipRect& clip = TheCanvas().clip;
  const int column0 = std::max(0, clip.x1 - left), column1 = std::min(glyph.width, clip.x2 - left);
  const int row0 = std::max(0, clip.y1 - top), row1 = std::min(glyph.rows, clip.y2 - top);
  if (column0 >= column1) return;
  const int count = column1 - column0;
  uint32_t source[kCanvasWidth];  // a clipped row is at most the canvas's width
  for (int row = row0; row < row1; ++row) {
    const uint8_t* coverage = glyph.coverage + row * glyph.width + column0;
    for (int k = 0; k < count; ++k) source[k] = (static_cast<uint32_t>(coverage[k]) << 24) | rgb;
    PutSpan(TheCanvas().pixels + (top + row) * kCanvasWidth + left + column0, source, count);
  }
}

}  // namespace

void ResetText() {
  text.size = kDefaultTextSize;
  GlyphAscender(text.size);  // finds and opens the face now rather than in the first frame
}

std::string NarrowToUtf8(const char* sjis) {
  if (sjis == nullptr) return "";
  const size_t length = std::strlen(sjis);
  std::string utf8(3 * length + 4, '\0');  // a Shift-JIS byte never becomes more than 3
  const long written = ConvertCharset("CP932", "UTF-8", sjis, length, &utf8[0], utf8.size());
  if (written >= 0) {
    utf8.resize(static_cast<size_t>(written));
    return utf8;
  }
  // Not Shift-JIS: keep what is plain ASCII so the log line still says something.
  utf8.assign(sjis, length);
  for (char& c : utf8)
    if (static_cast<unsigned char>(c) >= 0x80) c = '?';
  return utf8;
}

int SetTextSize(int size) {
  if (CallLogEnabled()) CallLine("SetTextSize").Int(size);
  if (size < 1 || size > kMaxTextSize) return -1;
  text.size = size;
  return 0;
}

int DrawTextFormatted(int x, int y, int color, const char* format, ...) {
  if (format == nullptr) {
    if (CallLogEnabled()) CallLine("DrawTextFormatted").Int(x).Int(y).Color(color).Text("");
    return -1;
  }
  char formatted[kMaxTextBytes];
  va_list args;
  va_start(args, format);
  std::vsnprintf(formatted, sizeof formatted, format, args);
  va_end(args);
  if (CallLogEnabled())
    CallLine("DrawTextFormatted").Int(x).Int(y).Color(color).Text(NarrowToUtf8(formatted));

  if (x < -kFarAway || x > kFarAway || y < -kFarAway || y > kFarAway) return 0;
  if (!CanvasDrawing()) return 0;
  const int ascender = GlyphAscender(text.size);
  if (ascender < 0) return 0;  // no font: nothing to draw, already reported once
  const size_t length = std::strlen(formatted);
  const PlacedGlyph* glyphs;
  size_t count;
  PlacedGlyph longText[kMaxTextBytes];
  if (length < kRunTextBytes) {
    const GlyphRun& run = RunOf(formatted, length, text.size, ascender);
    glyphs = run.glyphs;
    count = run.count;
  } else {
    count = LayOut(formatted, text.size, ascender, longText);
    glyphs = longText;
  }
  const uint32_t rgb = RgbOf(color);
  for (size_t i = 0; i < count; ++i) {
    const Glyph& glyph = *glyphs[i].glyph;
    DrawGlyph(x + glyphs[i].penX + glyph.left, y + glyphs[i].baseline - glyph.top, glyph, rgb);
  }
  return 0;
}
