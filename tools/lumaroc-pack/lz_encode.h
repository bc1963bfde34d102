// The encoder of the archive's LZ coding (see archive/lz_decode.h for the block format).
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// Codes data as one block: the escape byte is the block's least frequent byte, matches are
// found through hash chains up to 16 MiB back, and the cheapest mix of them is chosen. Empty for data above 4 GiB - 1.
std::vector<uint8_t> EncodeLz(const uint8_t* data, size_t size);
