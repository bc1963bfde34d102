// Numbers in bytes: each width from 1 to 8 in both orders, read back as written, and the bytes
// in the order each form stores them.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "os/byte_order.h"
#include "test_support.h"

namespace {

TEST(ByteOrder, EveryWidthInBothOrders) {
  const uint64_t value = 0x8877665544332211u;
  for (size_t size = 1; size <= 8; ++size) {
    SCOPED_TRACE(size);
    const uint64_t low = size == 8 ? value : value & ((uint64_t{1} << (8 * size)) - 1);
    std::vector<uint8_t> le, be;
    AppendLe(le, value, size);
    AppendBe(be, value, size);
    ASSERT_EQ(le.size(), size);
    ASSERT_EQ(be.size(), size);
    for (size_t i = 0; i < size; ++i) {
      EXPECT_EQ(le[i], 0x11 * (i + 1)) << i;     // low byte first
      EXPECT_EQ(be[i], 0x11 * (size - i)) << i;  // high byte first
    }
    EXPECT_EQ(ReadLe(le.data(), size), low);
    EXPECT_EQ(ReadBe(be.data(), size), low);
  }
}

TEST(ByteOrder, PutWritesOnlyItsWidthAndAppendKeepsWhatWasThere) {
  std::vector<uint8_t> bytes(6, 0xEE);
  PutLe(bytes.data() + 1, 0xFFFFFFFF00000102u, 2);
  PutBe(bytes.data() + 3, 0x0102u, 2);
  EXPECT_EQ(bytes, (std::vector<uint8_t>{0xEE, 0x02, 0x01, 0x01, 0x02, 0xEE}));
  AppendLe(bytes, 0xFFFFFFFEu, 4);
  EXPECT_EQ(bytes.size(), 10u);
  EXPECT_EQ(bytes[0], 0xEE);
  EXPECT_EQ(ReadLe32(bytes.data() + 6), 0xFFFFFFFEu);
}

}  // namespace
