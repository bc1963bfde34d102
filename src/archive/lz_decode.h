// The archive's LZ coding: a 9-byte header (DecodedSize, EncodedSize, EscapeByte) and tokens of
// literals and matches introduced by the block's escape byte.
#pragma once

#include <cstddef>
#include <cstdint>

constexpr size_t kLzHeaderSize = 9;

// Decodes the block into destination and returns its DecodedSize; with no destination returns
// DecodedSize unchecked. Never reads past block + blockSize nor writes past destination +
// capacity: a block that would (cut short, EncodedSize below 9, a match before the output's
// start or past DecodedSize, a distance field of size 3), or that decodes to fewer than
// DecodedSize bytes, gives -1.
int64_t DecodeLz(const uint8_t* block, size_t blockSize, uint8_t* destination, size_t capacity);

// Walks the block's tokens without writing: its DecodedSize where DecodeLz would decode it whole,
// else -1. Proves a size before a buffer of that size is reserved.
int64_t MeasureLz(const uint8_t* block, size_t blockSize);
