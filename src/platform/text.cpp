// The kit's text: printf-style Shift-JIS text drawn with the default face at the current size.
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

void DrawGlyph(int penX, int baseline, const Glyph& glyph, uint32_t rgb) {
  const int left = penX + glyph.left, top = baseline - glyph.top;
  for (int row = 0; row < glyph.rows; ++row)
    for (int column = 0; column < glyph.width; ++column) {
      const uint32_t coverage = glyph.coverage[row * glyph.width + column];
      if (coverage != 0) PutPixel(left + column, top + row, (coverage << 24) | rgb);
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
  char32_t codes[kMaxTextBytes];
  const size_t count = DecodeShiftJis(formatted, codes, kMaxTextBytes);
  const int ascender = GlyphAscender(text.size);
  if (ascender < 0) return 0;  // no font: nothing to draw, already reported once
  const uint32_t rgb = RgbOf(color);
  int penX = x, baseline = y + ascender;
  for (size_t i = 0; i < count; ++i) {
    if (codes[i] == U'\n') {
      penX = x;
      baseline += text.size;
      continue;
    }
    const Glyph* glyph = FindGlyph(text.size, codes[i]);
    if (glyph == nullptr) continue;
    DrawGlyph(penX, baseline, *glyph, rgb);
    penX += glyph->advance;
  }
  return 0;
}
