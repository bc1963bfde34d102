// DecodeLz token by token, its refusals of malformed blocks, and round trips through EncodeLz;
// MeasureLz accepts and refuses exactly the blocks DecodeLz does.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "archive/lz_decode.h"
#include "archive_fixture.h"
#include "lumaroc-pack/lz_encode.h"

namespace {

// Decodes into a buffer with a guard zone after DecodedSize, which must stay untouched.
int64_t Decode(const Bytes& block, Bytes& out, size_t capacity) {
  out.assign(capacity + 64, 0xEE);
  const int64_t r = DecodeLz(block.data(), block.size(), out.data(), capacity);
  for (size_t i = capacity; i < out.size(); ++i) EXPECT_EQ(out[i], 0xEE) << "wrote past capacity";
  out.resize(capacity);
  return r;
}

// The definition, byte by byte, for comparison with the fast decoder.
Bytes ReferenceDecode(const Bytes& block) {
  const uint8_t esc = block[8];
  Bytes out;
  size_t i = 9;
  while (i < block.size()) {
    if (block[i] != esc) { out.push_back(block[i++]); continue; }
    unsigned c = block[i + 1];
    if (c == esc) { out.push_back(esc); i += 2; continue; }
    if (c > esc) --c;
    i += 2;
    size_t length = c >> 3;
    if (c & 4) length |= static_cast<size_t>(block[i++]) << 5;
    size_t distance = block[i++];
    if ((c & 3) >= 1) distance |= static_cast<size_t>(block[i++]) << 8;
    if ((c & 3) == 2) distance |= static_cast<size_t>(block[i++]) << 16;
    distance += 1;
    length += 4;
    for (size_t k = 0; k < length; ++k) out.push_back(out[out.size() - distance]);
  }
  return out;
}

TEST(DecodeLz, Tokens) {
  struct Case {
    const char* name;
    uint8_t escape;
    Bytes tokens;
    Bytes expected;
  };
  Bytes run69(1, 'q');
  run69.insert(run69.end(), 69, 'q');
  const Case cases[] = {
      {"escape twice is the escape byte once", 0xF0, {'a', 0xF0, 0xF0, 'b'}, {'a', 0xF0, 'b'}},
      {"distance 1, length 8 repeats the last byte", 0xF0, {'x', 0xF0, 0x20, 0x00},
       Bytes(9, 'x')},
      {"code just above the escape is one less", 0x20, {'a', 'b', 0x20, 0x21, 0x01},
       {'a', 'b', 'a', 'b', 'a', 'b', 'a', 'b', 'a', 'b'}},
      {"code 0x0C with x = 2 is 69 bytes", 0xF0, {'q', 0xF0, 0x0C, 0x02, 0x00}, run69},
      {"two-byte distance", 0xF0, {'a', 'b', 'c', 'd', 0xF0, 0x01, 0x03, 0x00}, {'a', 'b', 'c', 'd', 'a', 'b', 'c', 'd'}},
      {"three-byte distance", 0xF0, {'a', 'b', 'c', 'd', 0xF0, 0x02, 0x03, 0x00, 0x00},
       {'a', 'b', 'c', 'd', 'a', 'b', 'c', 'd'}},
      {"empty block", 0x00, {}, {}},
      // A short pattern copied 11 bytes before the end: its 14-byte start must not pass the end.
      {"distance 7 near the end", 0xF0,
       {'a', 'b', 'c', 'd', 'e', 'f', 'g', 0xF0, 0x00, 0x06, 'h', 'i', 'j', 'k', 'l', 'm', 'n'},
       {'a', 'b', 'c', 'd', 'e', 'f', 'g', 'a', 'b', 'c', 'd', 'h', 'i', 'j', 'k', 'l', 'm', 'n'}},
  };
  for (const Case& c : cases) {
    const Bytes block = LzBlock(static_cast<uint32_t>(c.expected.size()), c.escape, c.tokens);
    Bytes out;
    EXPECT_EQ(Decode(block, out, c.expected.size()), static_cast<int64_t>(c.expected.size())) << c.name;
    EXPECT_EQ(out, c.expected) << c.name;
    EXPECT_EQ(ReferenceDecode(block), c.expected) << c.name;
    EXPECT_EQ(MeasureLz(block.data(), block.size()), static_cast<int64_t>(c.expected.size())) << c.name;
  }
}

TEST(DecodeLz, WithoutDestinationReturnsTheHeaderSize) {
  const Bytes block = LzBlock(12345, 0xF0, {'a'});
  EXPECT_EQ(DecodeLz(block.data(), block.size(), nullptr, 0), 12345);
}

TEST(DecodeLz, RefusesMalformedBlocks) {
  struct Case {
    const char* name;
    uint32_t decodedSize;
    Bytes tokens;
    int encodedSizeDelta;
    size_t capacity;
  };
  const Case cases[] = {
      {"match before the output's start", 5, {'a', 0xF0, 0x08, 0x01}, 0, 5},
      {"match past DecodedSize", 4, {'a', 0xF0, 0x00, 0x00}, 0, 4},
      {"literal past DecodedSize", 1, {'a', 'b'}, 0, 1},
      {"escaped literal past DecodedSize", 1, {'a', 0xF0, 0xF0}, 0, 1},
      {"EncodedSize below 9", 0, {}, -1, 0},
      {"EncodedSize past the block", 2, {'a', 'b'}, 1, 2},
      {"escape at the end", 1, {'a', 0xF0}, 0, 8},
      {"length byte missing", 2, {'a', 0xF0, 0x04}, 0, 80},
      {"distance missing", 2, {'a', 0xF0, 0x00}, 0, 8},
      {"two-byte distance cut short", 9, {'a', 0xF0, 0x01, 0x00}, 0, 9},
      {"distance field of size 3", 5, {'a', 0xF0, 0x03}, 0, 5},
      {"DecodedSize above the capacity", 10, {'a'}, 0, 1},
      {"fewer bytes than DecodedSize", 5, {'a', 'b'}, 0, 5},
      {"nothing decoded for a nonzero size", 5, {}, 0, 5},
  };
  for (const Case& c : cases) {
    const Bytes block = LzBlock(c.decodedSize, 0xF0, c.tokens, c.encodedSizeDelta);
    Bytes out;
    EXPECT_EQ(Decode(block, out, c.capacity), -1) << c.name;
    if (c.decodedSize <= c.capacity) {
      EXPECT_EQ(MeasureLz(block.data(), block.size()), -1) << c.name;
    }
  }
  const uint8_t shortHeader[8] = {};
  uint8_t out[1];
  EXPECT_EQ(DecodeLz(shortHeader, sizeof shortHeader, out, 1), -1);
  EXPECT_EQ(MeasureLz(shortHeader, sizeof shortHeader), -1);
}

TEST(DecodeLz, MatchesTheByteByByteDefinitionOnRandomTokens) {
  // Random valid token streams with every distance from 1 to 40 and lengths across the wide-copy
  // thresholds, decoded into buffers of exactly DecodedSize.
  std::mt19937 rng(7);
  for (int round = 0; round < 300; ++round) {
    const uint8_t esc = static_cast<uint8_t>(rng());
    Bytes tokens;
    size_t produced = 0;
    for (int t = 0; t < 60; ++t) {
      if (produced == 0 || rng() % 3 == 0) {
        const uint8_t b = static_cast<uint8_t>(rng());
        tokens.push_back(b);
        if (b == esc) tokens.push_back(esc);
        ++produced;
        continue;
      }
      const size_t maxDistance = produced < 40 ? produced : 40;
      const size_t distance = 1 + rng() % maxDistance;
      const size_t v = rng() % 4 == 0 ? rng() % 600 : rng() % 32;
      unsigned code = static_cast<unsigned>((v & 31) << 3 | (v >= 32 ? 4 : 0));
      if (code >= esc) ++code;
      tokens.push_back(esc);
      tokens.push_back(static_cast<uint8_t>(code));
      if (v >= 32) tokens.push_back(static_cast<uint8_t>(v >> 5));
      tokens.push_back(static_cast<uint8_t>(distance - 1));
      produced += v + 4;
    }
    const Bytes block = LzBlock(static_cast<uint32_t>(produced), esc, tokens);
    Bytes out;
    ASSERT_EQ(Decode(block, out, produced), static_cast<int64_t>(produced)) << round;
    ASSERT_EQ(out, ReferenceDecode(block)) << round;
    ASSERT_EQ(MeasureLz(block.data(), block.size()), static_cast<int64_t>(produced)) << round;
  }
}

// A random valid token stream of the shapes a long block holds: literal runs of 0 to 199 bytes
// (escaped literals among them), matches with one-, two- and three-byte distance fields reaching
// anywhere back, lengths on both sides of the extra length byte. Appends to tokens and returns
// the decoded size.
size_t RandomLongTokens(std::mt19937& rng, uint8_t esc, size_t atLeast, Bytes& tokens) {
  size_t produced = 0;
  while (produced < atLeast) {
    const size_t run = produced == 0 ? 1 + rng() % 200 : rng() % 200;
    for (size_t i = 0; i < run; ++i) {
      const uint8_t b = rng() % 16 == 0 ? esc : static_cast<uint8_t>(rng());
      tokens.push_back(b);
      if (b == esc) tokens.push_back(esc);
    }
    produced += run;
    const size_t reach[3] = {256, 65536, size_t{1} << 24};
    const unsigned sizeCode = rng() % 3;
    const size_t maxDistance = std::min(produced, reach[sizeCode]);
    const size_t distance = 1 + (rng() % 2 == 0 ? rng() % std::min<size_t>(maxDistance, 40) : rng() % maxDistance);
    const size_t v = rng() % 4 == 0 ? rng() % 600 : rng() % 32;
    unsigned code = static_cast<unsigned>((v & 31) << 3 | (v >= 32 ? 4 : 0) | sizeCode);
    if (code >= esc) ++code;
    tokens.push_back(esc);
    tokens.push_back(static_cast<uint8_t>(code));
    if (v >= 32) tokens.push_back(static_cast<uint8_t>(v >> 5));
    for (unsigned k = 0; k <= sizeCode; ++k) tokens.push_back(static_cast<uint8_t>((distance - 1) >> (8 * k)));
    produced += v + 4;
  }
  return produced;
}

TEST(DecodeLz, MatchesTheByteByByteDefinitionOnLongBlocks) {
  // Far from both ends the decoder takes whole chunks at a time; these blocks keep it there for
  // thousands of tokens, with field bytes that equal the escape byte and tokens on every offset.
  std::mt19937 rng(13);
  for (int round = 0; round < 40; ++round) {
    const uint8_t esc = static_cast<uint8_t>(rng());
    Bytes tokens;
    const size_t produced = RandomLongTokens(rng, esc, 20000 + rng() % 20000, tokens);
    const Bytes block = LzBlock(static_cast<uint32_t>(produced), esc, tokens);
    Bytes out;
    ASSERT_EQ(Decode(block, out, produced), static_cast<int64_t>(produced)) << round;
    ASSERT_EQ(out, ReferenceDecode(block)) << round;
    ASSERT_EQ(MeasureLz(block.data(), block.size()), static_cast<int64_t>(produced)) << round;
  }
}

TEST(DecodeLz, RefusesMalformedTokensFarFromTheEnds) {
  // A bad token after a long valid stretch and before another, where the decoder reads fields
  // whole; DecodedSize leaves 1000 bytes after the stretch.
  struct Case {
    const char* name;
    Bytes token;
  };
  const Case cases[] = {
      {"distance field of size 3", {0xF0, 0x03, 0x00, 0x00, 0x00}},
      {"match before the output's start", {0xF0, 0x02, 0xFF, 0xFF, 0xFF}},
      {"match past DecodedSize", {0xF0, 0x04, 0x80, 0x00}},  // 4100 bytes
  };
  std::mt19937 rng(17);
  Bytes head, tail;
  const size_t headSize = RandomLongTokens(rng, 0xF0, 5000, head);
  RandomLongTokens(rng, 0xF0, 5000, tail);
  const uint32_t decodedSize = static_cast<uint32_t>(headSize + 1000);
  for (const Case& c : cases) {
    Bytes tokens = head;
    tokens.insert(tokens.end(), c.token.begin(), c.token.end());
    tokens.insert(tokens.end(), tail.begin(), tail.end());
    const Bytes block = LzBlock(decodedSize, 0xF0, tokens);
    Bytes out;
    EXPECT_EQ(Decode(block, out, decodedSize), -1) << c.name;
    EXPECT_EQ(MeasureLz(block.data(), block.size()), -1) << c.name;
  }
}

TEST(EncodeLz, RoundTripsAndCompresses) {
  std::mt19937 rng(11);
  auto randomBytes = [&](size_t n) {
    Bytes b(n);
    for (auto& x : b) x = static_cast<uint8_t>(rng());
    return b;
  };
  std::string text;
  for (int i = 0; i < 3000; ++i) text += "note " + std::to_string(i % 97) + " lane " + std::to_string(i % 7) + "\n";
  Bytes far = randomBytes(300000);
  far.insert(far.end(), far.begin(), far.begin() + 100000);  // a match 300000 bytes back
  Bytes allValues;
  for (int r = 0; r < 50; ++r) for (int v = 0; v < 256; ++v) allValues.push_back(static_cast<uint8_t>(v));
  Bytes period3;
  for (int i = 0; i < 10000; ++i) period3.push_back("abc"[i % 3]);
  struct Case {
    const char* name;
    Bytes data;
    size_t mostBytes;  // the block may be at most this long
  };
  const Case cases[] = {
      {"empty", {}, 9},
      {"one byte", {42}, 10},
      {"random", randomBytes(50000), 50000 + 50000 / 128 + 16},
      {"zeros", Bytes(1 << 20, 0), 1 << 10},
      {"text", Bytes(text.begin(), text.end()), 5000},
      {"far repeat", far, 300000 + 300000 / 128 + 64},
      {"every byte value", allValues, 300},
      {"period 3", period3, 64},
  };
  for (const Case& c : cases) {
    const Bytes block = EncodeLz(c.data.data(), c.data.size());
    ASSERT_GE(block.size(), 9u) << c.name;
    Bytes out;
    ASSERT_EQ(Decode(block, out, c.data.size()), static_cast<int64_t>(c.data.size())) << c.name;
    EXPECT_EQ(out, c.data) << c.name;
    EXPECT_LE(block.size(), c.mostBytes) << c.name;
  }
}

}  // namespace
