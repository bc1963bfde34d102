#include "lz_encode.h"

#include <cstring>

namespace {

constexpr size_t kMinMatch = 4;
constexpr size_t kMaxMatch = 8195;
constexpr size_t kMaxDistance = size_t{1} << 24;
constexpr int kHashBits = 18;
constexpr int kChainDepth = 16;
constexpr size_t kGoodLength = 128;  // a match this long ends the search and the lazy step
constexpr uint32_t kNone = 0xFFFFFFFFu;

uint32_t Hash4(const uint8_t* p) {
  uint32_t v;
  std::memcpy(&v, p, 4);
  return (v * 2654435761u) >> (32 - kHashBits);
}

size_t DistanceBytes(size_t distance) {
  const size_t d = distance - 1;
  return d < 0x100 ? 1 : d < 0x10000 ? 2 : 3;
}

// Bytes a match token takes.
size_t MatchCost(size_t length, size_t distance) {
  return 2 + (length - kMinMatch >= 32 ? 1 : 0) + DistanceBytes(distance);
}

struct Match {
  size_t length = 0;
  size_t distance = 0;
  long gain = 0;  // bytes saved over coding the same bytes as literals
};

class MatchFinder {
 public:
  MatchFinder(const uint8_t* data, size_t size)
      : data_(data), size_(size), head_(size_t{1} << kHashBits, kNone), chain_(size, kNone) {}

  // Adds every position before end to the chains.
  void InsertUpTo(size_t end) {
    for (; inserted_ < end && inserted_ + kMinMatch <= size_; ++inserted_) {
      const uint32_t h = Hash4(data_ + inserted_);
      chain_[inserted_] = head_[h];
      head_[h] = static_cast<uint32_t>(inserted_);
    }
  }

  Match Best(size_t at) {
    InsertUpTo(at);
    Match best;
    if (at + kMinMatch > size_) return best;
    const size_t limit = size_ - at < kMaxMatch ? size_ - at : kMaxMatch;
    uint32_t candidate = head_[Hash4(data_ + at)];
    for (int depth = 0; candidate != kNone && depth < kChainDepth; ++depth, candidate = chain_[candidate]) {
      const size_t distance = at - candidate;
      if (distance > kMaxDistance) break;
      const uint8_t* a = data_ + candidate;
      const uint8_t* b = data_ + at;
      if (best.length >= kMinMatch && a[best.length] != b[best.length]) continue;
      size_t length = 0;
      while (length + 8 <= limit) {
        uint64_t x, y;
        std::memcpy(&x, a + length, 8);
        std::memcpy(&y, b + length, 8);
        if (x != y) {
          length += static_cast<size_t>(__builtin_ctzll(x ^ y) >> 3);
          break;
        }
        length += 8;
      }
      if (length + 8 > limit) {
        while (length < limit && a[length] == b[length]) ++length;
      }
      if (length > limit) length = limit;
      if (length < kMinMatch) continue;
      const long gain = static_cast<long>(length) - static_cast<long>(MatchCost(length, distance));
      if (gain > best.gain) best = Match{length, distance, gain};
      if (length == limit || length >= kGoodLength) break;
    }
    return best;
  }

 private:
  const uint8_t* data_;
  size_t size_;
  std::vector<uint32_t> head_;
  std::vector<uint32_t> chain_;
  size_t inserted_ = 0;
};

void PutLe32(uint8_t* p, uint32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = static_cast<uint8_t>(v >> (8 * i));
}

void EmitMatch(std::vector<uint8_t>& out, uint8_t escape, size_t length, size_t distance) {
  const size_t v = length - kMinMatch;
  const size_t d = distance - 1;
  const size_t sizeCode = DistanceBytes(distance) - 1;
  unsigned code = static_cast<unsigned>((v & 31) << 3 | (v >= 32 ? 4 : 0) | sizeCode);
  if (code >= escape) ++code;  // a code byte never equals the escape byte
  out.push_back(escape);
  out.push_back(static_cast<uint8_t>(code));
  if (v >= 32) out.push_back(static_cast<uint8_t>(v >> 5));
  for (size_t i = 0; i <= sizeCode; ++i) out.push_back(static_cast<uint8_t>(d >> (8 * i)));
}

}  // namespace

std::vector<uint8_t> EncodeLz(const uint8_t* data, size_t size) {
  if (size > 0xFFFFFFFFu) return {};
  size_t counts[256] = {};
  for (size_t i = 0; i < size; ++i) ++counts[data[i]];
  uint8_t escape = 0;
  for (int b = 1; b < 256; ++b) {
    if (counts[b] < counts[escape]) escape = static_cast<uint8_t>(b);
  }

  std::vector<uint8_t> out(9);
  out.reserve(size / 2 + 64);
  MatchFinder finder(data, size);
  size_t at = 0;
  size_t misses = 0;  // searches in a row that found nothing
  Match current = finder.Best(0);
  while (at < size) {
    if (current.gain > 0) misses = 0;
    if (current.gain > 0 && current.length >= kGoodLength) {
      EmitMatch(out, escape, current.length, current.distance);
      at += current.length;
    } else if (current.gain > 0) {
      // Lazy step: a better match one byte on is worth a literal first.
      const Match next = finder.Best(at + 1);
      if (next.gain > current.gain + (data[at] == escape ? 1 : 0) + 1) {
        out.push_back(data[at]);
        if (data[at] == escape) out.push_back(escape);
        ++at;
        current = next;
        continue;
      }
      EmitMatch(out, escape, current.length, current.distance);
      at += current.length;
    } else {
      // Where nothing matches for long, look less often: incompressible stretches (sound,
      // pictures) then cost little time and the odd short match they hide.
      const size_t step = 1 + (++misses >> 6);
      for (size_t end = at + step < size ? at + step : size; at < end; ++at) {
        out.push_back(data[at]);
        if (data[at] == escape) out.push_back(escape);
      }
    }
    current = finder.Best(at);
  }
  if (out.size() > 0xFFFFFFFFu) return {};
  PutLe32(out.data(), static_cast<uint32_t>(size));
  PutLe32(out.data() + 4, static_cast<uint32_t>(out.size()));
  out[8] = escape;
  return out;
}
