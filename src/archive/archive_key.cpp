/*
 * Derives two 12-byte keys from build-time constants and XORs runs of bytes with a key. A byte's
 * key index depends only on its position modulo 12, so a run may be handled in pieces if each
 * passes its own starting position.
 */
#include "archive/archive_key.h"

#include <cstring>

namespace {

// The shifts work on int, so the cast must drop the bits above the eighth: 0x81 rotated by 1 gives
// 0x103, then 0x03.
uint8_t RotateLeft(uint8_t b, int n) { return static_cast<uint8_t>(b << n | b >> (8 - n)); }
uint8_t RotateRight(uint8_t b, int n) { return static_cast<uint8_t>(b >> n | b << (8 - n)); }
uint8_t SwapNibbles(uint8_t b) { return static_cast<uint8_t>(b << 4 | b >> 4); }
uint8_t Not(uint8_t b) { return static_cast<uint8_t>(~b); }

}  // namespace

ArchiveKey BuiltInArchiveKey() {
  // The key is never stored whole in the program: each position derives from the fill byte.
  const uint8_t f = static_cast<uint8_t>(LUMAROC_ARCHIVE_KEY_FILL);
  // Entry order is key order; changing an entry makes archives packed with the old key unreadable.
  return ArchiveKey{{
      Not(f),
      RotateLeft(f, 1),
      static_cast<uint8_t>(f ^ 0x5A),
      SwapNibbles(f),
      RotateRight(f, 3),
      RotateLeft(Not(f), 2),
      static_cast<uint8_t>(f ^ 0x96),
      static_cast<uint8_t>(SwapNibbles(f) ^ 0x3C),
      Not(SwapNibbles(f)),
      RotateLeft(static_cast<uint8_t>(f ^ 0xA5), 3),
      static_cast<uint8_t>(Not(f) ^ 0x77),
      RotateRight(f, 1),
  }};
}

ArchiveKey FallbackArchiveKey() {
  ArchiveKey key;
  std::memset(key.bytes, static_cast<uint8_t>(LUMAROC_ARCHIVE_FALLBACK_BYTE), sizeof key.bytes);
  return key;
}

void ScrambleXor(void* bytes, uint64_t length, uint64_t keyPosition, const ArchiveKey& key) {
  auto* p = static_cast<uint8_t*>(bytes);
  // Position 29 starts at key byte 5, so seven single bytes lead up to the block loop.
  size_t k = static_cast<size_t>(keyPosition % 12);
  // Byte by byte up to the key's start, then whole key-length blocks as three words.
  while (length > 0 && k != 0) {
    *p++ ^= key.bytes[k];
    k = (k + 1) % 12;
    --length;
  }
  uint32_t words[3];
  // Copying through memcpy avoids alignment demands, and key and data share the same byte order,
  // so the result is the same on any machine.
  std::memcpy(words, key.bytes, sizeof words);
  for (; length >= 12; length -= 12, p += 12) {
    uint32_t block[3];
    std::memcpy(block, p, sizeof block);
    block[0] ^= words[0];
    block[1] ^= words[1];
    block[2] ^= words[2];
    std::memcpy(p, block, sizeof block);
  }
  // Any bytes left here start at key byte 0, so i indexes the key directly and stays below 12.
  for (size_t i = 0; i < length; ++i) p[i] ^= key.bytes[i];
}
