// DecodeLz on any bytes: it must stay inside its buffers, and whatever it accepts must equal the
// byte-by-byte definition. MeasureLz must accept exactly what the definition accepts.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "archive/lz_decode.h"

namespace {

// The definition with bounds checks; false where the block is malformed.
bool ReferenceDecode(const uint8_t* block, size_t size, std::vector<uint8_t>& out) {
  uint32_t decoded, encoded;
  std::memcpy(&decoded, block, 4);
  std::memcpy(&encoded, block + 4, 4);
  if (encoded < 9 || encoded > size) return false;
  const uint8_t esc = block[8];
  size_t i = 9;
  auto take = [&](uint8_t& b) { if (i >= encoded) return false; b = block[i++]; return true; };
  while (i < encoded) {
    uint8_t b, c8, x;
    take(b);
    if (b != esc) { out.push_back(b); continue; }
    if (!take(c8)) return false;
    if (c8 == esc) { out.push_back(esc); continue; }
    unsigned c = c8 > esc ? c8 - 1u : c8;
    size_t length = c >> 3;
    if (c & 4) { if (!take(x)) return false; length |= size_t{x} << 5; }
    if ((c & 3) == 3) return false;
    size_t distance = 0;
    for (unsigned k = 0; k <= (c & 3); ++k) { if (!take(x)) return false; distance |= size_t{x} << (8 * k); }
    distance += 1;
    length += 4;
    if (distance > out.size() || out.size() + length > decoded) return false;
    for (size_t k = 0; k < length; ++k) out.push_back(out[out.size() - distance]);
    if (out.size() > decoded) return false;
  }
  return out.size() == decoded;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 9) {
    uint8_t byte;
    if (DecodeLz(data, size, &byte, 1) != -1 || MeasureLz(data, size) != -1) std::abort();
    return 0;
  }
  uint32_t decoded;
  std::memcpy(&decoded, data, 4);
  const size_t capacity = decoded < (1u << 16) ? decoded : 1u << 16;
  std::vector<uint8_t> out(capacity + 1);  // never empty: a null destination asks for the size only
  const int64_t result = DecodeLz(data, size, out.data(), capacity);
  std::vector<uint8_t> expected;
  const bool valid = decoded <= capacity && ReferenceDecode(data, size, expected);
  if ((result >= 0) != valid) std::abort();
  const int64_t measured = MeasureLz(data, size);
  if (measured >= 0 && measured != decoded) std::abort();
  if (decoded <= capacity && (measured >= 0) != valid) std::abort();
  if (valid && (result != decoded || !std::equal(expected.begin(), expected.end(), out.begin()))) {
    std::abort();
  }
  return 0;
}
