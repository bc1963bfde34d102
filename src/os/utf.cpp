#include "os/utf.h"

#include <iconv.h>

#include <cstdint>

#include <cstring>

size_t Utf16Length(const char16_t* text) {
  size_t n = 0;
  while (text[n] != 0) ++n;
  return n;
}

long Utf16ToUtf8(const char16_t* text, size_t units, char* out, size_t capacity) {
  size_t o = 0;
  for (size_t i = 0; i < units; ++i) {
    uint32_t c = text[i];
    if (c >= 0xD800 && c <= 0xDBFF) {
      if (i + 1 >= units || text[i + 1] < 0xDC00 || text[i + 1] > 0xDFFF) return -1;
      c = 0x10000 + ((c - 0xD800) << 10) + (text[i + 1] - 0xDC00);
      ++i;
    } else if (c >= 0xDC00 && c <= 0xDFFF) {
      return -1;
    }
    const size_t need = c < 0x80 ? 1 : c < 0x800 ? 2 : c < 0x10000 ? 3 : 4;
    if (o + need + 1 > capacity) return -1;
    if (need == 1) {
      out[o++] = static_cast<char>(c);
    } else {
      const unsigned char lead[] = {0, 0, 0xC0, 0xE0, 0xF0};
      out[o++] = static_cast<char>(lead[need] | (c >> (6 * (need - 1))));
      for (size_t k = need - 1; k > 0; --k) {
        out[o++] = static_cast<char>(0x80 | ((c >> (6 * (k - 1))) & 0x3F));
      }
    }
  }
  if (o + 1 > capacity) return -1;
  out[o] = 0;
  return static_cast<long>(o);
}

long ConvertCharset(const char* fromCharset, const char* toCharset, const char* text,
                    size_t length, char* out, size_t capacity) {
  if (capacity < 4) return -1;
  iconv_t cd = iconv_open(toCharset, fromCharset);
  if (cd == reinterpret_cast<iconv_t>(-1)) return -1;
  char* in = const_cast<char*>(text);
  size_t inLeft = length;
  char* o = out;
  size_t outLeft = capacity - 4;  // room kept for the terminator
  const size_t done = iconv(cd, &in, &inLeft, &o, &outLeft);
  // Flush any shift state, then close.
  const size_t flushed = done == static_cast<size_t>(-1) ? done : iconv(cd, nullptr, nullptr, &o, &outLeft);
  iconv_close(cd);
  if (done == static_cast<size_t>(-1) || flushed == static_cast<size_t>(-1) || inLeft != 0) return -1;
  std::memset(o, 0, 4);
  return static_cast<long>(o - out);
}
