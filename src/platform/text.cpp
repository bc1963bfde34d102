// The kit's text: printf-style Shift-JIS text drawn with the default face at the current size.
#include <iconv.h>

#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "platform/call_log.h"
#include "platform/canvas.h"
#include "platform/glyph_cache.h"
#include "platform/kit.h"
#include "platform/kit_internal.h"
#include "os/utf.h"

namespace {

constexpr int kDefaultTextSize = 16;
constexpr int kMaxTextSize = 256;
constexpr size_t kMaxTextBytes = 1024;
// Text placed further out than this cannot reach the screen; refusing it keeps the pen in range.
constexpr int kFarAway = 1 << 24;

struct TextState {
  int size = kDefaultTextSize;
  // Opened once: a descriptor per call would allocate in every frame that draws text.
  iconv_t toUtf32 = reinterpret_cast<iconv_t>(-1);
};
TextState text;

// Decodes Shift-JIS into code points, skipping bytes that are not Shift-JIS; the count written.
size_t DecodeShiftJis(const char* narrow, char32_t* codes, size_t capacity) {
  if (text.toUtf32 == reinterpret_cast<iconv_t>(-1)) {
    text.toUtf32 = iconv_open("UTF-32LE", "CP932");
    if (text.toUtf32 == reinterpret_cast<iconv_t>(-1)) return 0;
  }
  iconv(text.toUtf32, nullptr, nullptr, nullptr, nullptr);
  char* in = const_cast<char*>(narrow);
  size_t inLeft = std::strlen(narrow);
  char* out = reinterpret_cast<char*>(codes);
  size_t outLeft = capacity * sizeof(char32_t);
  while (inLeft > 0) {
    if (iconv(text.toUtf32, &in, &inLeft, &out, &outLeft) != static_cast<size_t>(-1)) break;
    if (errno == E2BIG) break;
    ++in;  // an invalid or cut-off sequence: drop its first byte and go on
    --inLeft;
  }
  return (capacity * sizeof(char32_t) - outLeft) / sizeof(char32_t);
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
