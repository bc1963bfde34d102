#include "lz_encode.h"

#include <cstring>

#include "os/byte_order.h"

namespace {

constexpr size_t kMinMatch = 4;
constexpr size_t kMaxMatch = 8195;
constexpr size_t kMaxDistance = size_t{1} << 24;
constexpr int kMaxHashBits = 18;
constexpr int kChainDepth = 32;
constexpr size_t kGoodLength = 128;  // a match this long ends the search and is taken whole
constexpr uint32_t kNone = 0xFFFFFFFFu;
constexpr size_t kWindow = size_t{1} << 20;  // bytes parsed together; matches reach further back

struct Step {
  uint32_t length = 0;    // bytes covered
  uint32_t distance = 0;  // 0: a literal
};

uint32_t Hash4(const uint8_t* p, int bits) {
  uint32_t v;
  std::memcpy(&v, p, 4);
  return (v * 2654435761u) >> (32 - bits);
}

// A table about twice the input's size, so that small files start quickly.
int HashBitsFor(size_t size) {
  int bits = 8;
  while (bits < kMaxHashBits && (size_t{1} << bits) < 2 * size) ++bits;
  return bits;
}

size_t DistanceBytes(size_t distance) {
  const size_t d = distance - 1;
  return d < 0x100 ? 1 : d < 0x10000 ? 2 : 3;
}

// The parse prices codings in quarter bytes, and weighs each match four bytes above its bytes:
// each token costs the decoder a chain of dependent steps (find the escape byte, read the code,
// then the fields) that a run of literals copied in wide chunks does not, so a match that saves
// less than that over literals costs more time than it saves space. Text and code then hold a
// third fewer matches for 8 % more coded bytes; sounds and pictures, mostly literals, hardly
// change. Each search follows a chain 32 deep, which wins back part of those bytes.
constexpr uint32_t kQuarters = 4;
constexpr uint32_t kMatchWeight = 16;

// Bytes a match token takes.
size_t MatchCost(size_t length, size_t distance) {
  return 2 + (length - kMinMatch >= 32 ? 1 : 0) + DistanceBytes(distance);
}

class MatchFinder {
 public:
  MatchFinder(const uint8_t* data, size_t size)
      : data_(data), size_(size), hashBits_(HashBitsFor(size)),
        head_(size_t{1} << hashBits_, kNone), chain_(size, kNone) {}

  // Adds every position before end to the chains.
  void InsertUpTo(size_t end) {
    for (; inserted_ < end && inserted_ + kMinMatch <= size_; ++inserted_) {
      const uint32_t h = Hash4(data_ + inserted_, hashBits_);
      chain_[inserted_] = head_[h];
      head_[h] = static_cast<uint32_t>(inserted_);
    }
  }

  // Calls found(length, distance) for earlier occurrences of the bytes at at, nearest first,
  // each longer than the ones before (a farther match only helps where it reaches further), up
  // to limit bytes long.
  template <typename Found>
  void Matches(size_t at, size_t limit, Found found) {
    InsertUpTo(at);
    if (at + kMinMatch > size_ || limit < kMinMatch) return;
    size_t longest = kMinMatch - 1;
    uint32_t candidate = head_[Hash4(data_ + at, hashBits_)];
    for (int depth = 0; candidate != kNone && depth < kChainDepth; ++depth, candidate = chain_[candidate]) {
      const size_t distance = at - candidate;
      if (distance > kMaxDistance) break;
      const uint8_t* a = data_ + candidate;
      const uint8_t* b = data_ + at;
      if (a[longest] != b[longest]) continue;
      size_t length = 0;
      while (length + 8 <= limit) {
        uint64_t x, y;
        std::memcpy(&x, a + length, 8);
        std::memcpy(&y, b + length, 8);
        if (x != y) break;
        length += 8;
      }
      while (length < limit && a[length] == b[length]) ++length;
      if (length <= longest) continue;
      longest = length;
      found(length, distance);
      if (length == limit || length >= kGoodLength) break;
    }
  }

 private:
  const uint8_t* data_;
  size_t size_;
  int hashBits_;
  std::vector<uint32_t> head_;
  std::vector<uint32_t> chain_;
  size_t inserted_ = 0;
};

void EmitMatch(std::vector<uint8_t>& out, uint8_t escape, size_t length, size_t distance) {
  const size_t v = length - kMinMatch;
  const size_t d = distance - 1;
  const size_t sizeCode = DistanceBytes(distance) - 1;
  unsigned code = static_cast<unsigned>((v & 31) << 3 | (v >= 32 ? 4 : 0) | sizeCode);
  if (code >= escape) ++code;  // a code byte never equals the escape byte
  out.push_back(escape);
  out.push_back(static_cast<uint8_t>(code));
  if (v >= 32) out.push_back(static_cast<uint8_t>(v >> 5));
  AppendLe(out, d, sizeCode + 1);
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
  // Optimal parse, one window at a time: the cheapest coding of each prefix of the window, from
  // the cheapest codings of the prefixes a literal or a match away.
  std::vector<uint32_t> price;
  std::vector<Step> from;
  std::vector<Step> steps;
  for (size_t start = 0; start < size; start += kWindow) {
    const size_t end = size - start < kWindow ? size : start + kWindow;
    const size_t n = end - start;
    price.assign(n + 1, 0xFFFFFFFFu);
    from.assign(n + 1, Step{});
    price[0] = 0;
    size_t skipUntil = 0;  // inside a long match taken whole, no further matches are looked for
    size_t misses = 0;     // searches in a row that found nothing
    size_t nextSearch = 0;
    for (size_t i = 0; i < n; ++i) {
      const uint32_t here = price[i];
      const uint32_t literal = here + (data[start + i] == escape ? 2 : 1) * kQuarters;
      if (literal < price[i + 1]) {
        price[i + 1] = literal;
        from[i + 1] = Step{1, 0};
      }
      if (i < skipUntil) continue;
      // Where nothing matches for long, look less often: incompressible stretches (sound,
      // pictures) then cost little time and the odd short match they hide.
      if (i < nextSearch) continue;
      size_t shorter = kMinMatch;
      finder.Matches(start + i, n - i < kMaxMatch ? n - i : kMaxMatch, [&](size_t length, size_t distance) {
        for (size_t l = shorter; l <= length; ++l) {
          const uint32_t cost =
              here + static_cast<uint32_t>(MatchCost(l, distance)) * kQuarters + kMatchWeight;
          if (cost < price[i + l]) {
            price[i + l] = cost;
            from[i + l] = Step{static_cast<uint32_t>(l), static_cast<uint32_t>(distance)};
          }
        }
        shorter = length + 1;
        if (length >= kGoodLength) skipUntil = i + length;
      });
      misses = shorter == kMinMatch ? misses + 1 : 0;
      nextSearch = i + 1 + misses / 64;
    }
    steps.clear();
    for (size_t i = n; i > 0; i -= from[i].length) steps.push_back(from[i]);
    size_t at = start;
    for (auto it = steps.rbegin(); it != steps.rend(); ++it) {
      if (it->distance == 0) {
        out.push_back(data[at]);
        if (data[at] == escape) out.push_back(escape);
      } else {
        EmitMatch(out, escape, it->length, it->distance);
      }
      at += it->length;
    }
  }
  if (out.size() > 0xFFFFFFFFu) return {};
  PutLe(out.data(), size, 4);
  PutLe(out.data() + 4, out.size(), 4);
  out[8] = escape;
  return out;
}
