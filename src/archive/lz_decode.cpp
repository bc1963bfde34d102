#include "archive/lz_decode.h"

#include <cstring>

namespace {

uint32_t ReadLe32(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
         static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[3]) << 24;
}

// Copies a match whose source starts distance bytes back. Wide chunks are safe while each chunk's
// source lies wholly in bytes already written, that is while the chunk is no wider than the
// distance; the last chunk may write up to 15 bytes past the match, so wide copies need that
// room before the end of the output. Closer overlaps go byte by byte, which repeats the last
// distance bytes exactly as the definition does.
inline void CopyMatch(uint8_t* op, size_t distance, size_t length, const uint8_t* oend) {
  const uint8_t* src = op - distance;
  const size_t room = static_cast<size_t>(oend - op);
  if (distance >= 16 && room >= length + 15) {
    for (size_t i = 0; i < length; i += 16) std::memcpy(op + i, src + i, 16);
  } else if (distance >= 8 && room >= length + 7) {
    for (size_t i = 0; i < length; i += 8) std::memcpy(op + i, src + i, 8);
  } else if (distance == 1) {
    std::memset(op, *src, length);
  } else {
    for (size_t i = 0; i < length; ++i) op[i] = src[i];
  }
}

}  // namespace

int64_t DecodeLz(const uint8_t* block, size_t blockSize, uint8_t* destination, size_t capacity) {
  if (blockSize < kLzHeaderSize) return -1;
  const uint32_t decodedSize = ReadLe32(block);
  const uint32_t encodedSize = ReadLe32(block + 4);
  const uint8_t escape = block[8];
  if (destination == nullptr) return decodedSize;
  if (encodedSize < kLzHeaderSize || encodedSize > blockSize || decodedSize > capacity) return -1;

  const uint8_t* ip = block + kLzHeaderSize;
  const uint8_t* const iend = block + encodedSize;
  uint8_t* op = destination;
  uint8_t* const oend = destination + decodedSize;

  while (ip < iend) {
    // A literal run reaches to the next escape byte.
    const size_t inLeft = static_cast<size_t>(iend - ip);
    const auto* next = static_cast<const uint8_t*>(std::memchr(ip, escape, inLeft));
    const size_t run = next == nullptr ? inLeft : static_cast<size_t>(next - ip);
    if (run > static_cast<size_t>(oend - op)) return -1;
    std::memcpy(op, ip, run);
    op += run;
    ip += run;
    if (ip == iend) break;

    // ip is at an escape byte: an escaped literal or a match.
    if (iend - ip < 2) return -1;
    unsigned code = ip[1];
    if (code == escape) {
      if (op == oend) return -1;
      *op++ = escape;
      ip += 2;
      continue;
    }
    if (code > escape) --code;
    ip += 2;
    size_t length = code >> 3;
    if (code & 4) {
      if (ip == iend) return -1;
      length |= static_cast<size_t>(*ip++) << 5;
    }
    length += 4;
    size_t distance = 0;
    switch (code & 3) {
      case 0:
        if (iend - ip < 1) return -1;
        distance = ip[0];
        ip += 1;
        break;
      case 1:
        if (iend - ip < 2) return -1;
        distance = ip[0] | ip[1] << 8;
        ip += 2;
        break;
      case 2:
        if (iend - ip < 3) return -1;
        distance = ip[0] | ip[1] << 8 | static_cast<size_t>(ip[2]) << 16;
        ip += 3;
        break;
      default:
        return -1;  // no archive uses a fourth field size
    }
    distance += 1;
    if (distance > static_cast<size_t>(op - destination) ||
        length > static_cast<size_t>(oend - op)) {
      return -1;
    }
    CopyMatch(op, distance, length, oend);
    op += length;
  }
  return op == oend ? static_cast<int64_t>(decodedSize) : -1;
}
