#include "archive/lz_decode.h"

#include <cstring>
#include <type_traits>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "os/byte_order.h"

namespace {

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

// The output of a run over the tokens: a byte pointer into the destination while decoding, or a
// count of bytes while only measuring. Both go through the same loops, with the same checks in the
// same order, so that measuring accepts exactly the blocks decoding does.
template <typename Out>
constexpr bool kWrites = std::is_pointer_v<Out>;

// The fast loop keeps this far from the ends. Input: the 64 bytes a search for escape bytes
// covers, and a token (at most 6 bytes) read whole at any of them. Output: 64 bytes of literals
// stored at once, and after a run of under 64 bytes a short match stored as 32.
constexpr size_t kInputMargin = 72;
constexpr size_t kOutputMargin = 96;

// The escape bytes among the 64 bytes at p, as a bit mask (bit i for p[i]); while decoding a long
// literal run, the 64 bytes are stored at op on the way (those past an escape byte are
// overwritten by the tokens that follow).
class EscapeFinder {
 public:
#if defined(__SSE2__)
  explicit EscapeFinder(uint8_t escape) : escapes_(_mm_set1_epi8(static_cast<char>(escape))) {}
  template <typename Out>
  uint64_t CopyAndFind64(const uint8_t* p, Out op) const {
    const __m128i v0 = Load(p), v1 = Load(p + 16), v2 = Load(p + 32), v3 = Load(p + 48);
    if constexpr (kWrites<Out>) {
      Store(op, v0);
      Store(op + 16, v1);
      Store(op + 32, v2);
      Store(op + 48, v3);
    }
    const __m128i h0 = _mm_cmpeq_epi8(v0, escapes_), h1 = _mm_cmpeq_epi8(v1, escapes_);
    const __m128i h2 = _mm_cmpeq_epi8(v2, escapes_), h3 = _mm_cmpeq_epi8(v3, escapes_);
    // Most 64-byte stretches of a long run hold no escape byte: one test says so.
    if (_mm_movemask_epi8(_mm_or_si128(_mm_or_si128(h0, h1), _mm_or_si128(h2, h3))) == 0) return 0;
    return Bits(h0) | Bits(h1) << 16 | Bits(h2) << 32 | Bits(h3) << 48;
  }

 private:
  static __m128i Load(const uint8_t* p) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p)); }
  static void Store(uint8_t* p, __m128i v) { _mm_storeu_si128(reinterpret_cast<__m128i*>(p), v); }
  static uint64_t Bits(__m128i hits) { return static_cast<uint32_t>(_mm_movemask_epi8(hits)); }

  __m128i escapes_;
#else
  explicit EscapeFinder(uint8_t escape) : escape_(escape) {}
  template <typename Out>
  uint64_t CopyAndFind64(const uint8_t* p, Out op) const {
    if constexpr (kWrites<Out>) std::memcpy(op, p, 64);
    uint64_t mask = 0;
    for (int i = 0; i < 64; ++i) mask |= static_cast<uint64_t>(p[i] == escape_) << i;
    return mask;
  }

 private:
  uint8_t escape_;
#endif
};

// Decodes while both ends are at least their margin away, with each token's fields read whole
// and runs and short matches copied in whole chunks. The escape bytes of 64 input bytes are
// found at once and the tokens within them taken from the mask, so that finding the next token
// costs a shift rather than a fresh search. Stops near the ends with ip and op at a token's start
// for the careful loop; false on a malformed token.
template <typename Out>
bool RunTokensFast(const uint8_t*& ip, const uint8_t* const iend, uint8_t escape, const Out start,
                   Out& op, const Out oend) {
  if (static_cast<size_t>(iend - ip) <= kInputMargin || static_cast<size_t>(oend - op) <= kOutputMargin) {
    return true;
  }
  const uint8_t* const ilimit = iend - kInputMargin;
  const Out olimit = oend - kOutputMargin;
  const EscapeFinder finder(escape);
  const uint8_t* base = ip;  // the mask covers the 64 bytes from base
  uint64_t mask = finder.CopyAndFind64(ip, op);
  while (ip <= ilimit && op <= olimit) {
    // A literal run reaches to the next escape byte. Bits below ip (the bytes of tokens already
    // taken, which may equal the escape byte) are shifted out.
    const size_t offset = static_cast<size_t>(ip - base);
    const uint64_t ahead = offset < 64 ? mask >> offset : 0;
    // The run's first 64 bytes are copied whole, whatever its length: no branch on it.
    if constexpr (kWrites<Out>) std::memcpy(op, ip, 64);
    size_t run;
    if (ahead != 0) {
      run = static_cast<size_t>(__builtin_ctzll(ahead));
    } else {
      // None left in the mask: the run goes on past its 64 bytes, searched (and copied) 64 at a
      // time.
      const size_t rest = offset < 64 ? 64 - offset : 0;
      ip += rest;
      op += rest;
      for (;;) {
        if (ip > ilimit || op > olimit) return true;
        mask = finder.CopyAndFind64(ip, op);
        if (mask != 0) break;
        ip += 64;
        op += 64;
      }
      base = ip;
      run = static_cast<size_t>(__builtin_ctzll(mask));
    }
    ip += run;
    op += run;

    // An escaped literal or a match; ip has the margin's room for its fields and op room for a
    // 32-byte store.
    unsigned code = ip[1];
    if (code == escape) {
      if constexpr (kWrites<Out>) *op = escape;
      ++op;
      ip += 2;
      continue;
    }
    code -= code > escape;
    const unsigned sizeCode = code & 3;
    if (sizeCode == 3) return false;  // no archive uses a fourth field size
    const unsigned hasX = (code >> 2) & 1;
    const size_t length = ((code >> 3) | (static_cast<size_t>(ip[2]) << 5 & (size_t{0} - hasX))) + 4;
    ip += 2 + hasX;
    uint32_t field;
    std::memcpy(&field, ip, 4);
    const size_t distance = (field & (0xFFFFFFu >> (16 - 8 * sizeCode))) + 1;
    ip += sizeCode + 1;
    if ((distance > static_cast<size_t>(op - start)) | (length > static_cast<size_t>(oend - op))) {
      return false;
    }
    if constexpr (kWrites<Out>) {
      if (distance >= 16 && length <= 32) {
        std::memcpy(op, op - distance, 16);
        std::memcpy(op + 16, op + 16 - distance, 16);
      } else {
        CopyMatch(op, distance, length, oend);
      }
    }
    op += length;
  }
  return true;
}

// Runs over the tokens from ip to iend, the output from start to oend; true when they fill it
// exactly. Near the ends every byte of a token is checked against the input's end and copies
// keep to the output's.
template <typename Out>
bool RunTokens(const uint8_t* ip, const uint8_t* const iend, uint8_t escape, const Out start,
               const Out oend) {
  Out op = start;
  if (!RunTokensFast(ip, iend, escape, start, op, oend)) return false;
  while (ip < iend) {
    const size_t inLeft = static_cast<size_t>(iend - ip);
    const auto* next = static_cast<const uint8_t*>(std::memchr(ip, escape, inLeft));
    const size_t run = next == nullptr ? inLeft : static_cast<size_t>(next - ip);
    if (run > static_cast<size_t>(oend - op)) return false;
    if constexpr (kWrites<Out>) std::memcpy(op, ip, run);
    op += run;
    ip += run;
    if (ip == iend) break;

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
