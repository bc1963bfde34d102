/*
 * Turns the bytes of one character set into another in two steps: a decoder fills a temporary
 * buffer with UTF-16 units and an encoder writes them out in the target form. The Unicode decoders
 * refuse malformed input, which lets the UTF-32 encoder take surrogate pairs on trust. A failure
 * at any step travels up as -1, and room for the terminator is held back before encoding begins. A
 * code page result is also decoded again and compared with the UTF-16 in the middle. Printable
 * works apart from all this, walking raw bytes and escaping what cannot be shown.
 */
#include "os/utf.h"

#include <cstdint>
#include <cstring>
#include <memory>
#include <new>

#include "os/byte_order.h"
#include "os/code_page_table.h"

// Every conversion goes through UTF-16. The Unicode forms are converted here, the same on every
// system; only the double-byte code pages need the system's tables.
namespace {

enum class Form { Utf8, Utf16Le, Utf16Be, Utf32Le, Table };

struct Charset {
  Form form;
  int codePage;  // for Form::Table
};

// Only a is folded to upper case, so b must already be in capitals, as the names in kSets are:
// "utf-8" matches "UTF-8". The folding is plain ASCII arithmetic, so the locale has no say.
bool SameName(const char* a, const char* b) {
  for (; *a != 0 && *b != 0; ++a, ++b) {
    const char x = *a >= 'a' && *a <= 'z' ? static_cast<char>(*a - 32) : *a;
    if (x != *b) return false;
  }
  // The loop stops at the end of the shorter name; both must end together, or "UTF-16" would match
  // "UTF-16LE".
  return *a == *b;
}

bool CharsetNamed(const char* name, Charset& set) {
  struct Named {
    const char* name;
    Charset set;
  };
  static const Named kSets[] = {
      {"UTF-8", {Form::Utf8, 65001}},     {"UTF-16LE", {Form::Utf16Le, 1200}},
      {"UTF-16BE", {Form::Utf16Be, 1201}}, {"UTF-32LE", {Form::Utf32Le, 12000}},
      {"CP932", {Form::Table, 932}},       {"GBK", {Form::Table, 936}},
      {"CP949", {Form::Table, 949}},       {"CP950", {Form::Table, 950}},
  };
  for (const Named& n : kSets) {
    if (SameName(name, n.name)) {
      set = n.set;
      return true;
    }
  }
  return false;
}

bool IsHighSurrogate(uint32_t u) { return u >= 0xD800 && u <= 0xDBFF; }
bool IsLowSurrogate(uint32_t u) { return u >= 0xDC00 && u <= 0xDFFF; }

// Appends one code point as UTF-16; false when there is no room.
bool PutCodePoint(uint32_t c, char16_t* out, size_t capacity, size_t& n) {
  if (c < 0x10000) {
    if (n + 1 > capacity) return false;
    out[n++] = static_cast<char16_t>(c);
    return true;
  }
  // Room for both halves is checked before either is written, so n never counts half a pair.
  // U+1F600 less 0x10000 is 0xF600; its upper bits 0x3D give 0xD83D and its lower ten bits 0x200
  // give 0xDE00.
  if (n + 2 > capacity) return false;
  c -= 0x10000;
  out[n++] = static_cast<char16_t>(0xD800 + (c >> 10));
  out[n++] = static_cast<char16_t>(0xDC00 + (c & 0x3FF));
  return true;
}

// The lead byte sets how many bytes follow and the least code point that length may carry. On -1,
// out may already hold the units decoded before the fault.
long DecodeUtf8(const uint8_t* in, size_t length, char16_t* out, size_t capacity) {
  size_t n = 0;
  for (size_t i = 0; i < length;) {
    const uint8_t b = in[i];
    size_t more = 0;
    uint32_t c = 0, least = 0;
    if (b < 0x80) {
      c = b;
    } else if (b >= 0xC2 && b <= 0xDF) {
      more = 1, c = b & 0x1F, least = 0x80;
    } else if (b >= 0xE0 && b <= 0xEF) {
      more = 2, c = b & 0x0F, least = 0x800;
    } else if (b >= 0xF0 && b <= 0xF4) {
      more = 3, c = b & 0x07, least = 0x10000;
    } else {
      // Here end stray continuation bytes, 0xC0 and 0xC1, which could only start overlong forms,
      // and 0xF5 upward, which would pass U+10FFFF.
      return -1;
    }
    // A sequence cut off by the end of the input fails before its missing bytes are read. As i is
    // below length, the subtraction cannot wrap.
    if (more > length - i - 1) return -1;
    for (size_t k = 1; k <= more; ++k) {
      if ((in[i + k] & 0xC0) != 0x80) return -1;
      // Each continuation byte adds six bits: E2 82 AC goes from 0x02 to 0x82 to 0x20AC.
      c = c << 6 | (in[i + k] & 0x3F);
    }
    // Overlong forms, surrogates and code points past U+10FFFF are not UTF-8.
    if (c < least || c > 0x10FFFF || IsHighSurrogate(c) || IsLowSurrogate(c)) return -1;
    if (!PutCodePoint(c, out, capacity, n)) return -1;
    i += more + 1;
  }
  return static_cast<long>(n);
}

long DecodeUtf16(const uint8_t* in, size_t length, bool bigEndian, char16_t* out,
                 size_t capacity) {
  if (length % 2 != 0 || length / 2 > capacity) return -1;
  const size_t units = length / 2;
  for (size_t i = 0; i < units; ++i) {
    const uint8_t* p = in + 2 * i;
    out[i] = static_cast<char16_t>(bigEndian ? ReadBe(p, 2) : ReadLe(p, 2));
  }
  for (size_t i = 0; i < units; ++i) {
    if (IsHighSurrogate(out[i]) && i + 1 < units && IsLowSurrogate(out[i + 1])) {
      // Steps over the low half too, which would otherwise be taken for an unpaired one on the
      // next turn.
      ++i;
    } else if (IsHighSurrogate(out[i]) || IsLowSurrogate(out[i])) {
      return -1;
    }
  }
  return static_cast<long>(units);
}

long DecodeUtf32(const uint8_t* in, size_t length, char16_t* out, size_t capacity) {
  if (length % 4 != 0) return -1;
  size_t n = 0;
  for (size_t i = 0; i < length; i += 4) {
    const uint32_t c = ReadLe32(in + i);
    if (c > 0x10FFFF || IsHighSurrogate(c) || IsLowSurrogate(c)) return -1;
    if (!PutCodePoint(c, out, capacity, n)) return -1;
  }
  return static_cast<long>(n);
}

// The single bytes that some systems' tables for code page 932 map and others reject: none of
// them is Shift-JIS, so they are refused everywhere.
bool IsShiftJisLead(uint8_t b) { return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC); }
bool IsDisputedShiftJisByte(uint8_t b) { return b == 0x80 || b == 0xA0 || b >= 0xFD; }

// Goes by characters, not bytes, because a disputed value may be the second byte of a pair: in 83
// 80 the 0x80 is skipped with its lead. A lead byte at the very end is left for the table to
// judge.
bool HasDisputedShiftJisByte(const uint8_t* in, size_t length) {
  for (size_t i = 0; i < length;) {
    if (IsShiftJisLead(in[i]) && i + 1 < length) {
      i += 2;
    } else if (IsDisputedShiftJisByte(in[i])) {
      return true;
    } else {
      ++i;
    }
  }
  return false;
}

long Decode(const Charset& set, const uint8_t* in, size_t length, char16_t* out, size_t capacity) {
  switch (set.form) {
    case Form::Utf8: return DecodeUtf8(in, length, out, capacity);
    case Form::Utf16Le: return DecodeUtf16(in, length, false, out, capacity);
    case Form::Utf16Be: return DecodeUtf16(in, length, true, out, capacity);
    case Form::Utf32Le: return DecodeUtf32(in, length, out, capacity);
    case Form::Table:
      // Empty text is answered here because the Windows table call reports a result of zero units
      // as a failure.
      if (length == 0) return 0;
      if (set.codePage == 932 && HasDisputedShiftJisByte(in, length)) return -1;
      return CodePageToUtf16(set.codePage, reinterpret_cast<const char*>(in), length, out, capacity);
  }
  return -1;
}

// A buffer of UTF-16 units: on the stack up to the kit's longest line of text, else on the heap.
class WideBuffer {
 public:
  explicit WideBuffer(size_t units) {
    // Even a length of 0 gets the local array, so a capacity of 0 can only mean that the heap
    // allocation failed. Callers must test for it before using data().
    if (units > kLocalUnits) {
      heap_.reset(new (std::nothrow) char16_t[units]);
      data_ = heap_.get();
      capacity_ = heap_ != nullptr ? units : 0;
    }
  }
  char16_t* data() { return data_; }
  size_t capacity() const { return capacity_; }

 private:
  static constexpr size_t kLocalUnits = 1024;
  char16_t local_[kLocalUnits];
  std::unique_ptr<char16_t[]> heap_;
  char16_t* data_ = local_;
  size_t capacity_ = kLocalUnits;
};

// The code point at text[i], which the decoders left valid; i moves past it.
uint32_t NextCodePoint(const char16_t* text, size_t& i) {
  const uint32_t u = text[i++];
  if (!IsHighSurrogate(u)) return u;
  // The second unit is read without a bounds check, so a high surrogate must have its partner.
  // D83D DE00 gives 0x10000 + 0xF400 + 0x200, which is U+1F600.
  return 0x10000 + ((u - 0xD800) << 10) + (text[i++] - 0xDC00u);
}

long EncodeUtf8(const char16_t* text, size_t units, uint8_t* out, size_t capacity) {
  size_t o = 0;
  for (size_t i = 0; i < units;) {
    // Utf16ToUtf8 passes in text that no decoder has checked, so pairs are tested here, before
    // NextCodePoint reads a second unit.
    if (IsHighSurrogate(text[i]) ? i + 1 >= units || !IsLowSurrogate(text[i + 1])
                                 : IsLowSurrogate(text[i])) {
      return -1;
    }
    const uint32_t c = NextCodePoint(text, i);
    const size_t need = c < 0x80 ? 1 : c < 0x800 ? 2 : c < 0x10000 ? 3 : 4;
    if (o + need > capacity) return -1;
    if (need == 1) {
      out[o++] = static_cast<uint8_t>(c);
      continue;
    }
    const uint8_t lead[] = {0, 0, 0xC0, 0xE0, 0xF0};
    // The lead byte takes the top bits and the loop below writes the rest, six at a time. U+20AC
    // needs three bytes: E0 | 2 is E2, then 82 and AC.
    out[o++] = static_cast<uint8_t>(lead[need] | (c >> (6 * (need - 1))));
    for (size_t k = need - 1; k > 0; --k) out[o++] = static_cast<uint8_t>(0x80 | ((c >> (6 * (k - 1))) & 0x3F));
  }
  return static_cast<long>(o);
}

long Encode(const Charset& set, const char16_t* text, size_t units, uint8_t* out, size_t capacity) {
  switch (set.form) {
    case Form::Utf8: return EncodeUtf8(text, units, out, capacity);
    case Form::Utf16Le:
    case Form::Utf16Be: {
      // Halving capacity instead of doubling units keeps the comparison from overflowing.
      if (units > capacity / 2) return -1;
      const bool big = set.form == Form::Utf16Be;
      for (size_t i = 0; i < units; ++i) (big ? PutBe : PutLe)(out + 2 * i, text[i], 2);
      return static_cast<long>(2 * units);
    }
    case Form::Utf32Le: {
      size_t o = 0;
      for (size_t i = 0; i < units;) {
        const uint32_t c = NextCodePoint(text, i);
        if (o + 4 > capacity) return -1;
        PutLe(out + o, c, 4);
        o += 4;
      }
      return static_cast<long>(o);
    }
    case Form::Table:
      if (units == 0) return 0;
      return Utf16ToCodePage(set.codePage, text, units, reinterpret_cast<char*>(out), capacity);
  }
  return -1;
}

}  // namespace

size_t Utf16Length(const char16_t* text) {
  size_t n = 0;
  while (text[n] != 0) ++n;
  return n;
}

long Utf16ToUtf8(const char16_t* text, size_t units, char* out, size_t capacity) {
  // Without this test, capacity - 1 would wrap round to a huge room. The byte held back is for the
  // terminator, which is written only on success.
  if (capacity < 1) return -1;
  const long n = EncodeUtf8(text, units, reinterpret_cast<uint8_t*>(out), capacity - 1);
  if (n < 0) return -1;
  out[n] = 0;
  return n;
}

long ConvertCharset(const char* fromCharset, const char* toCharset, const char* text,
                    size_t length, char* out, size_t capacity) {
  Charset from{}, to{};
  // The four bytes are the terminator's, wide enough for UTF-32; testing for them first keeps
  // capacity - 4 below from wrapping.
  if (capacity < 4 || !CharsetNamed(fromCharset, from) || !CharsetNamed(toCharset, to)) return -1;
  // No form gives more UTF-16 units than it has bytes.
  WideBuffer wide(length);
  if (wide.capacity() == 0) return -1;
  const long units = Decode(from, reinterpret_cast<const uint8_t*>(text), length, wide.data(),
                            wide.capacity());
  if (units < 0) return -1;
  auto* bytesOut = reinterpret_cast<uint8_t*>(out);
  const long bytes = Encode(to, wide.data(), static_cast<size_t>(units), bytesOut, capacity - 4);
  if (bytes < 0) return -1;
  // A code page holds only the characters that come back from it: the systems' tables differ in
  // the one-way mappings they add (glibc's puts U+00A5 on the backslash).
  if (to.form == Form::Table) {
    WideBuffer back(static_cast<size_t>(bytes));
    if (back.capacity() == 0) return -1;
    const long backUnits = Decode(to, bytesOut, static_cast<size_t>(bytes), back.data(), back.capacity());
    // The counts are compared first, so memcmp reads only units that both buffers hold.
    if (backUnits != units ||
        std::memcmp(back.data(), wide.data(), static_cast<size_t>(units) * sizeof(char16_t)) != 0)
      return -1;
  }
  std::memset(out + bytes, 0, 4);
  return bytes;
}

std::u16string Utf16FromUtf8(const std::string& text) {
  std::u16string wide(text.size() + 2, u'\0');  // a unit a byte at most, and the terminator
  // For "abc" the string has 5 units, or 10 bytes; ConvertCharset keeps 4 for the terminator and
  // leaves 6, just the three units needed.
  const long bytes = ConvertCharset("UTF-8", "UTF-16LE", text.c_str(), text.size(),
                                    reinterpret_cast<char*>(&wide[0]), wide.size() * 2);
  wide.resize(bytes > 0 ? static_cast<size_t>(bytes) / 2 : 0);
  return wide;
}

namespace {

// Length of the well-formed UTF-8 sequence of a printable character at i, or 0.
size_t PrintableLength(const std::string& s, size_t i) {
  const auto byte = [&](size_t k) { return static_cast<uint8_t>(s[k]); };
  const uint8_t lead = byte(i);
  if (lead >= 0x20 && lead < 0x7F) return 1;
  const size_t length = (lead >> 5) == 6 ? 2 : (lead >> 4) == 14 ? 3 : (lead >> 3) == 30 ? 4 : 0;
  if (length == 0 || i + length > s.size()) return 0;
  // The mask drops the length marker from the lead byte: for three bytes, 0x7F >> 3 is 0x0F.
  uint32_t cp = lead & (0x7F >> length);
  for (size_t k = 1; k < length; ++k) {
    if ((byte(i + k) >> 6) != 2) return 0;
    cp = cp << 6 | (byte(i + k) & 0x3F);
  }
  // Overlong forms, surrogates, code points past Unicode and the C1 controls are not text.
  const uint32_t least[5] = {0, 0, 0x80, 0x800, 0x10000};
  if (cp < least[length] || (cp >= 0xD800 && cp < 0xE000) || cp > 0x10FFFF || cp < 0xA0) return 0;
  return length;
}

}  // namespace

std::string Printable(const std::string& bytes, size_t limit) {
  static const char kHex[] = "0123456789ABCDEF";
  std::string out;
  size_t shown = 0;
  for (size_t i = 0; i < bytes.size(); ++shown) {
    // The limit counts characters and escapes, not bytes, and is tested only while input remains.
    // With a limit of 3, "abc" stays whole and "abcd" becomes "abc...".
    if (shown == limit) return out + "...";
    const size_t length = PrintableLength(bytes, i);
    if (length > 0) {
      out.append(bytes, i, length);
      i += length;
    } else {
      // Only one byte is used up, so reading resumes at the very next one: E2 82 41 comes out as
      // \xE2\x82A, and the letter after the broken sequence is kept.
      const auto byte = static_cast<uint8_t>(bytes[i++]);
      out += "\\x";
      out += kHex[byte >> 4];
      out += kHex[byte & 15];
    }
  }
  return out;
}
