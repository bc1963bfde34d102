// The 12-byte key every byte of an archive is XOR-ed with, shared by the reader and lumaroc-pack.
#pragma once

#include <cstdint>

struct ArchiveKey {
  uint8_t bytes[12];
};

ArchiveKey BuiltInArchiveKey();  // the build's fill byte put through the per-position operations
ArchiveKey FallbackArchiveKey(); // twelve copies of the build's fallback byte

// XORs byte i of the run with key[(keyPosition + i) mod 12]; the same call scrambles and unscrambles.
void ScrambleXor(void* bytes, uint64_t length, uint64_t keyPosition, const ArchiveKey& key);
