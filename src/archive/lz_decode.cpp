#include "archive/lz_decode.h"

#include <cstring>
#include <type_traits>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "os/byte_order.h"

namespace {

constexpr uint32_t kDistanceMask[3] = {0xFF, 0xFFFF, 0xFFFFFF};

// Copies a match whose source starts distance bytes back. Wide chunks are safe while each chunk's
// source lies wholly in bytes already written, that is while the chunk is no wider than the
// distance; the last chunk may write up to 15 bytes past the match, so wide copies need that
// room before the end of the output (bytes written past the match are overwritten by the tokens
// that follow). A short distance repeats a pattern: after its first bytes are copied one by one,
// the same pattern lies a multiple of the distance of at least 8 back, and 8-byte chunks apply.
// Byte by byte is left for the last bytes of the output, with exactly the definition's result.
inline void CopyMatch(uint8_t* op, size_t distance, size_t length, const uint8_t* oend) {
  const uint8_t* src = op - distance;
  const size_t room = static_cast<size_t>(oend - op);
  if (distance >= 16 && room >= length + 15) {
    for (size_t i = 0; i < length; i += 16) std::memcpy(op + i, src + i, 16);
  } else if (distance >= 8 && room >= length + 7) {
    for (size_t i = 0; i < length; i += 8) std::memcpy(op + i, src + i, 8);
  } else if (distance == 1) {
    std::memset(op, *src, length);
  } else if (room >= length + 16) {  // the pattern's first bytes reach up to 14 past op
    const size_t period = distance * ((8 + distance - 1) / distance);  // 8 to 14
    for (size_t i = 0; i < period; ++i) op[i] = src[i];
    for (size_t i = period; i < length; i += 8) std::memcpy(op + i, op + i - period, 8);
  } else {
    for (size_t i = 0; i < length; ++i) op[i] = src[i];
  }
}

// The output of a run over the tokens: a byte pointer into the destination while decoding, or a
// count of bytes while only measuring. Both go through the same loop, with the same checks in the
// same order, so that measuring accepts exactly the blocks decoding does.
template <typename Out>
constexpr bool kWrites = std::is_pointer_v<Out>;

// Copies literals from ip to op a word at a time up to the first escape byte, while both buffers
// have room for a whole word (the word's bytes past the escape are overwritten later). Returns
// true with ip at the escape byte, or false where a buffer's end is too near for another word.
template <typename Out>
inline bool CopyLiteralWords(const uint8_t*& ip, const uint8_t* iend, Out& op, const Out oend,
                             uint8_t escape) {
#if defined(__SSE2__)
  const __m128i escapes = _mm_set1_epi8(static_cast<char>(escape));
  // Two 16-byte words a step: long runs, such as the stretches of a sound no match shortens,
  // go at the speed of a copy. The last 31 bytes of a buffer go a smaller word at a time.
  while (iend - ip >= 32 && oend - op >= 32) {
    const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(ip));
    const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(ip + 16));
    if constexpr (kWrites<Out>) {
      _mm_storeu_si128(reinterpret_cast<__m128i*>(op), a);
      _mm_storeu_si128(reinterpret_cast<__m128i*>(op + 16), b);
    }
    const unsigned found = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(a, escapes))) |
                           static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(b, escapes))) << 16;
    if (found != 0) {
      const size_t n = static_cast<size_t>(__builtin_ctz(found));
      ip += n;
      op += n;
      return true;
    }
    ip += 32;
    op += 32;
  }
#endif
  const uint64_t escapes8 = 0x0101010101010101ull * escape;
  while (iend - ip >= 8 && oend - op >= 8) {
    uint64_t v;
    std::memcpy(&v, ip, 8);
    if constexpr (kWrites<Out>) std::memcpy(op, &v, 8);
    const uint64_t x = v ^ escapes8;
    const uint64_t zero = (x - 0x0101010101010101ull) & ~x & 0x8080808080808080ull;
    if (zero != 0) {
      const size_t n = static_cast<size_t>(__builtin_ctzll(zero) >> 3);
      ip += n;
      op += n;
      return true;
    }
    ip += 8;
    op += 8;
  }
  return false;
}

// The token an escape byte starts, each of its bytes checked against the block's end: a match,
// or with distance 0 the escape byte as a literal (length 1). False for a token cut short or a
// distance field of size 3.
struct EscapeToken {
  size_t length;
  size_t distance;
};
inline bool ReadEscapeToken(const uint8_t*& ip, const uint8_t* iend, uint8_t escape,
                            EscapeToken& token) {
  if (iend - ip < 2) return false;
  unsigned code = ip[1];
  ip += 2;
  if (code == escape) {
    token = {1, 0};
    return true;
  }
  if (code > escape) --code;
  size_t length = code >> 3;
  if (code & 4) {
    if (ip == iend) return false;
    length |= static_cast<size_t>(*ip++) << 5;
  }
  const unsigned sizeCode = code & 3;
  if (sizeCode == 3 || static_cast<size_t>(iend - ip) < sizeCode + 1) return false;
  size_t distance = 0;
  for (unsigned k = 0; k <= sizeCode; ++k) distance |= static_cast<size_t>(ip[k]) << (8 * k);
  ip += sizeCode + 1;
  token = {length + 4, distance + 1};
  return true;
}

// Runs over the tokens from ip to iend, the output from start to oend; true when they fill it
// exactly.
template <typename Out>
bool RunTokens(const uint8_t* ip, const uint8_t* const iend, uint8_t escape, const Out start,
               const Out oend) {
  Out op = start;
  while (ip < iend) {
    // A literal run reaches to the next escape byte: a word at a time, then near the end of a
    // buffer with memchr.
    if (!CopyLiteralWords(ip, iend, op, oend, escape)) {
      const size_t inLeft = static_cast<size_t>(iend - ip);
      const auto* next = static_cast<const uint8_t*>(std::memchr(ip, escape, inLeft));
      const size_t run = next == nullptr ? inLeft : static_cast<size_t>(next - ip);
      if (run > static_cast<size_t>(oend - op)) return false;
      if constexpr (kWrites<Out>) std::memcpy(op, ip, run);
      op += run;
      ip += run;
      if (ip == iend) break;
    }

    // ip is at an escape byte: an escaped literal or a match. Away from the input's end a
    // token's fields are read without checking each byte against it.
    if (iend - ip >= 8) {
      unsigned code = ip[1];
      if (code == escape) {
        if (op == oend) return false;
        if constexpr (kWrites<Out>) *op = escape;
        ++op;
        ip += 2;
        continue;
      }
      code -= code > escape;
      const unsigned sizeCode = code & 3;
      if (sizeCode == 3) return false;  // no archive uses a fourth field size
      const unsigned hasX = (code >> 2) & 1;
      const size_t length = ((code >> 3) | (hasX ? static_cast<size_t>(ip[2]) << 5 : 0)) + 4;
      ip += 2 + hasX;
      uint32_t field;  // the distance field and what follows; ip has 8 bytes of room
      std::memcpy(&field, ip, 4);
      const size_t distance = (field & kDistanceMask[sizeCode]) + 1;
      ip += sizeCode + 1;
      if (distance > static_cast<size_t>(op - start) || length > static_cast<size_t>(oend - op) ||
          ip > iend) {
        return false;
      }
      if constexpr (kWrites<Out>) CopyMatch(op, distance, length, oend);
      op += length;
      continue;
    }
    EscapeToken token;
    if (!ReadEscapeToken(ip, iend, escape, token)) return false;
    if (token.distance > static_cast<size_t>(op - start) ||
        token.length > static_cast<size_t>(oend - op)) {
      return false;
    }
    if constexpr (kWrites<Out>) {
      if (token.distance == 0) {
        *op = escape;
      } else {
        CopyMatch(op, token.distance, token.length, oend);
      }
    }
    op += token.length;
  }
  return op == oend;
}

struct LzHeader {
  uint32_t decodedSize;
  uint32_t encodedSize;
  uint8_t escape;
};

LzHeader ReadHeader(const uint8_t* block) {
  return {ReadLe32(block), ReadLe32(block + 4), block[8]};
}

bool EncodedSizeFits(const LzHeader& h, size_t blockSize) {
  return h.encodedSize >= kLzHeaderSize && h.encodedSize <= blockSize;
}

}  // namespace

int64_t DecodeLz(const uint8_t* block, size_t blockSize, uint8_t* destination, size_t capacity) {
  if (blockSize < kLzHeaderSize) return -1;
  const LzHeader h = ReadHeader(block);
  if (destination == nullptr) return h.decodedSize;
  if (!EncodedSizeFits(h, blockSize) || h.decodedSize > capacity) return -1;
  const bool whole = RunTokens(block + kLzHeaderSize, block + h.encodedSize, h.escape, destination,
                               destination + h.decodedSize);
  return whole ? static_cast<int64_t>(h.decodedSize) : -1;
}

int64_t MeasureLz(const uint8_t* block, size_t blockSize) {
  if (blockSize < kLzHeaderSize) return -1;
  const LzHeader h = ReadHeader(block);
  if (!EncodedSizeFits(h, blockSize)) return -1;
  const bool whole = RunTokens(block + kLzHeaderSize, block + h.encodedSize, h.escape, size_t{0},
                               size_t{h.decodedSize});
  return whole ? static_cast<int64_t>(h.decodedSize) : -1;
}
