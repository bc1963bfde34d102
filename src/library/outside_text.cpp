#include "library/outside_text.h"

#include <vector>

#include "os/utf.h"

std::string OutsideText(const std::string& bytes) {
  if (bytes.empty() || !Utf16FromUtf8(bytes).empty()) return bytes;
  // A double-byte character is at most three bytes of UTF-8; a single one at most three too.
  std::vector<char> out(bytes.size() * 3 + 8);
  const long n = ConvertCharset("CP932", "UTF-8", bytes.data(), bytes.size(), out.data(), out.size());
  if (n >= 0) return std::string(out.data(), static_cast<size_t>(n));
  return Printable(bytes, bytes.size());
}
