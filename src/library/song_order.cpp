#include "library/song_order.h"

#include <cstdint>

#include "library/song_library.h"

namespace {

// The code point's simple case folding where it is one of the letters folded; else itself.
char32_t Folded(char32_t c) {
  if ((c >= 'A' && c <= 'Z') || (c >= 0xC0 && c <= 0xDE && c != 0xD7)) return c + 32;
  if (c >= 0x100 && c <= 0x17F) {
    // Latin Extended-A pairs its capitals and small letters, the capital first; from U+0139 to
    // U+0148 and from U+0179 to U+017E the pairs start on an odd code point.
    const bool oddPairs = (c >= 0x139 && c <= 0x148) || (c >= 0x179 && c <= 0x17E);
    if (c == 0x130 || c == 0x131 || c == 0x138 || c == 0x149 || c == 0x17F) return c;
    if (c == 0x178) return 0xFF;
    return (c % 2 == 1) == oddPairs ? c + 1 : c;
  }
  if (c >= 0x391 && c <= 0x3A9 && c != 0x3A2) return c + 32;
  if (c == 0x3C2) return 0x3C3;  // final sigma
  if (c >= 0x400 && c <= 0x40F) return c + 80;
  if (c >= 0x410 && c <= 0x42F) return c + 32;
  if (c >= 0xFF21 && c <= 0xFF3A) return c + 32;
  return c;
}

void AppendUtf8(char32_t c, std::string* out) {
  if (c < 0x80) {
    out->push_back(static_cast<char>(c));
  } else if (c < 0x800) {
    out->push_back(static_cast<char>(0xC0 | (c >> 6)));
    out->push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else {
    out->push_back(static_cast<char>(0xE0 | (c >> 12)));
    out->push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
    out->push_back(static_cast<char>(0x80 | (c & 0x3F)));
  }
}

}  // namespace

std::string CaseFolded(const std::string& utf8) {
  std::string out;
  out.reserve(utf8.size());
  for (size_t i = 0; i < utf8.size();) {
    const auto byte = [&](size_t k) { return static_cast<uint8_t>(utf8[k]); };
    const uint8_t lead = byte(i);
    // Only the two- and three-byte forms hold letters that fold; the rest is copied.
    size_t length = lead < 0x80 ? 1 : (lead & 0xE0) == 0xC0 ? 2 : (lead & 0xF0) == 0xE0 ? 3 : 0;
    for (size_t k = 1; k < length; ++k)
      if (i + k >= utf8.size() || (byte(i + k) & 0xC0) != 0x80) length = 0;
    char32_t c = 0;
    if (length == 1) c = lead;
    if (length == 2) c = (char32_t{lead} & 0x1F) << 6 | (byte(i + 1) & 0x3F);
    if (length == 3) c = (char32_t{lead} & 0x0F) << 12 | (byte(i + 1) & 0x3F) << 6 | (byte(i + 2) & 0x3F);
    const char32_t folded = length == 0 ? c : Folded(c);
    if (length == 0 || folded == c) {
      const size_t copied = length == 0 ? 1 : length;
      out.append(utf8, i, copied);
      i += copied;
    } else {
      AppendUtf8(folded, &out);
      i += length;
    }
  }
  return out;
}

bool SongBefore(const LibrarySong& a, const LibrarySong& b) {
  if (a.pack != b.pack) return a.pack < b.pack;
  const std::string titleA = CaseFolded(a.title), titleB = CaseFolded(b.title);
  if (titleA != titleB) return titleA < titleB;
  return a.folder < b.folder;
}
