// The archive key and ScrambleXor.
#include <gtest/gtest.h>

#include <vector>

#include "archive/archive_key.h"

namespace {

// Holds the built-in and fallback keys to fixed bytes, and ScrambleXor to a byte-by-byte model in
// which byte i of a buffer meets key byte (position + i) % 12.
TEST(ArchiveKey, BuiltInKeyComesFromTheFillByte) {
  const uint8_t expected[12] = {0x3A, 0x8B, 0x9F, 0x5C, 0xB8, 0xE8, 0x53, 0x60, 0xA3, 0x03, 0x4D, 0xE2};
  const ArchiveKey key = BuiltInArchiveKey();
  for (int i = 0; i < 12; ++i) EXPECT_EQ(key.bytes[i], expected[i]) << "position " << i;
  const ArchiveKey fallback = FallbackArchiveKey();
  for (int i = 0; i < 12; ++i) EXPECT_EQ(fallback.bytes[i], 0x00) << "position " << i;
}

TEST(ArchiveKey, ScrambleXorUsesTheKeyPositionModulo12) {
  const ArchiveKey key = BuiltInArchiveKey();
  // Every start position modulo the key and lengths around the 12-byte blocks.
  for (uint64_t position : {0ull, 1ull, 11ull, 12ull, 13ull, 1000000000007ull}) {
    // The last position needs more than 32 bits and leaves remainder 11, so byte 0 meets key byte
    // 11 and byte 1 wraps to key byte 0.
    for (size_t length : {0u, 1u, 11u, 12u, 13u, 25u, 100u}) {
      std::vector<uint8_t> bytes(length);
      for (size_t i = 0; i < length; ++i) bytes[i] = static_cast<uint8_t>(i * 7);
      ScrambleXor(bytes.data(), length, position, key);
      for (size_t i = 0; i < length; ++i) {
        ASSERT_EQ(bytes[i], static_cast<uint8_t>(i * 7) ^ key.bytes[(position + i) % 12])
            << "position " << position << " length " << length << " byte " << i;
      }
      // XOR undoes itself, provided the second pass starts at the same position.
      ScrambleXor(bytes.data(), length, position, key);
      for (size_t i = 0; i < length; ++i) ASSERT_EQ(bytes[i], static_cast<uint8_t>(i * 7));
    }
  }
}

}  // namespace
