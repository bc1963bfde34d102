/*
 * Turns one path component into the case-blind form that the archive's name records are compared
 * with. The code page chosen when the archive opens fixes the unit size and byte order, and path
 * walks step by whole characters so that a trail byte is not taken for a separator. Nothing here
 * keeps state between calls.
 */
#include "archive/code_page.h"

#include <cstring>

#include "os/byte_order.h"

namespace {

bool IsDoubleByteLead(int codePage, uint8_t b) {
  switch (codePage) {
    case 932: return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC);
    case 936:
    case 949:
    case 950: return b >= 0x81 && b <= 0xFE;
    default: return false;
  }
}

void PutCodeUnit(int codePage, uint8_t* out, uint32_t unit) {
  switch (CodeUnitSize(codePage)) {
    case 1: out[0] = static_cast<uint8_t>(unit); break;
    case 2: (codePage == 1201 ? PutBe : PutLe)(out, unit, 2); break;
    default: PutLe(out, unit, 4);
  }
}

}  // namespace

int EffectiveCodePage(int version, uint64_t storedCodePage) {
  // Versions before 4 have no code page field in their header, so the stored value is ignored.
  if (version < 4) return 932;
  switch (storedCodePage) {
    case 932: case 936: case 949: case 950: case 1200: case 1201: case 32766: case 32767:
    case 65001:
      return static_cast<int>(storedCodePage);
    default:
      return 932;
  }
}

const char* CodePageCharset(int codePage) {
  switch (codePage) {
    case 936: return "GBK";
    case 949: return "CP949";
    case 950: return "CP950";
    case 1200: return "UTF-16LE";
    case 1201: return "UTF-16BE";
    case 32766: case 32767: return "UTF-32LE";
    case 65001: return "UTF-8";
    default: return "CP932";
  }
}

size_t CodeUnitSize(int codePage) {
  switch (codePage) {
    case 1200: case 1201: return 2;
    case 32766: case 32767: return 4;
    default: return 1;
  }
}

uint32_t CodeUnitAt(int codePage, const uint8_t* text) {
  switch (CodeUnitSize(codePage)) {
    case 1: return text[0];
    case 2: return static_cast<uint32_t>(codePage == 1201 ? ReadBe(text, 2) : ReadLe(text, 2));
    default: return ReadLe32(text);
  }
}

// Reads text[0] for byte-based code pages, so length must be at least 1 there. UTF-8 goes byte by
// byte, as its multi-byte sequences hold no ASCII values.
size_t CharacterLength(int codePage, const uint8_t* text, size_t length) {
  const size_t unit = CodeUnitSize(codePage);
  // A unit cut off by the end returns what is left, so a walk stops exactly at length.
  if (unit > 1) return length < unit ? length : unit;
  // A lead byte with no trail byte left, or with a zero after it, stands alone.
  if (IsDoubleByteLead(codePage, text[0]) && length >= 2 && text[1] != 0) return 2;
  return 1;
}

bool BuildFoldedName(int codePage, const uint8_t* text, size_t length, FoldedName& folded,
                     size_t& componentLength) {
  const size_t unit = CodeUnitSize(codePage);
  size_t in = 0;
  size_t out = 0;
  uint32_t sum = 0;
  while (in + unit <= length) {
    const size_t n = CharacterLength(codePage, text + in, length - in);
    // In code page 932 a trail byte can be 0x5C, the value of '\\'; only single units may end the
    // component.
    if (n == unit) {
      const uint32_t c = CodeUnitAt(codePage, text + in);
      if (c == 0 || c == '\\' || c == '/') break;
    }
    // The extra byte keeps room for the zero padding.
    if (out + n + 1 > sizeof folded.bytes) return false;
    if (n == unit) {
      const uint32_t c = CodeUnitAt(codePage, text + in);
      PutCodeUnit(codePage, folded.bytes + out, c >= 'a' && c <= 'z' ? c - 32 : c);
    } else {
      // Copied unchanged: a trail byte may fall in a to z.
      std::memcpy(folded.bytes + out, text + in, n);
    }
    for (size_t i = 0; i < n; ++i) sum += folded.bytes[out + i];
    in += n;
    out += n;
  }
  // Always 1 to 4 zero bytes: 5 bytes get 3 and make 2 units, 4 bytes get 4 and also make 2.
  const size_t pad = 4 - out % 4;
  if (out + pad > sizeof folded.bytes) return false;
  std::memset(folded.bytes + out, 0, pad);
  folded.byteSum = static_cast<uint16_t>(sum);
  folded.unitCount = static_cast<uint16_t>((out + 4) / 4);
  componentLength = in;
  return true;
}
