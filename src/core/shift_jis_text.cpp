/*
 * Converts and measures player text one UTF-8 character at a time, so a character that fails costs
 * a single '?' and the text is only cut between characters. The sequence length found first
 * decides both what is converted and how far the loop moves.
 */
#include "core/shift_jis_text.h"

#include <cstdint>
#include <cstring>

#include "os/utf.h"

size_t Utf8SequenceLength(const char* text, size_t length, size_t at) {
  const auto lead = static_cast<uint8_t>(text[at]);
  const size_t n = lead < 0x80 ? 1 : (lead >> 5) == 6 ? 2 : (lead >> 4) == 14 ? 3 : (lead >> 3) == 30 ? 4 : 0;
  if (n == 0 || at + n > length) return 0;
  for (size_t k = 1; k < n; ++k)
    if ((static_cast<uint8_t>(text[at + k]) >> 6) != 2) return 0;
  return n;
}

FittedText FitShiftJis(const char* utf8, size_t length, int roomPixels, int textSize, char* out,
                       size_t capacity) {
  FittedText fitted;
  int pixels = 0;
  for (size_t at = 0; at < length;) {
    const size_t n = Utf8SequenceLength(utf8, length, at);
    const auto lead = static_cast<uint8_t>(utf8[at]);
    char converted[8];
    long bytes = -1;
    if (n > 0 && lead >= 0x20 && lead != 0x7F)
      bytes = ConvertCharset("UTF-8", "CP932", utf8 + at, n, converted, sizeof converted);
    const bool lacking = bytes <= 0 || bytes > 2;
    if (lacking) {
      converted[0] = '?';
      bytes = 1;
    }
    // At size 16 one byte is 8 pixels wide and two bytes are 16.
    const int width = static_cast<int>(bytes) * textSize / 2;
    // The extra 1 keeps space for the terminator; a '?' that does not fit is not counted as
    // replaced.
    if (fitted.bytes + static_cast<size_t>(bytes) + 1 > capacity || pixels + width > roomPixels) {
      fitted.cut = true;
      break;
    }
    if (lacking && fitted.replaced++ == 0) {
      fitted.firstReplacedAt = at;
      fitted.firstReplacedLength = n;
    }
    std::memcpy(out + fitted.bytes, converted, static_cast<size_t>(bytes));
    fitted.bytes += static_cast<size_t>(bytes);
    pixels += width;
    // A malformed byte is stepped over alone, so the loop always advances.
    at += n > 0 ? n : 1;
  }
  if (capacity > 0) out[fitted.bytes] = '\0';
  return fitted;
}
