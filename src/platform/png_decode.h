// Decoding PNG bytes into the kit's ARGB pictures, bounded in what a file can make us allocate.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

constexpr int kMaxPictureSide = 4096;

struct Picture {
  int width = 0;
  int height = 0;
  std::vector<uint32_t> argb;  // rows top to bottom, 0xAARRGGBB, alpha not premultiplied
};

// Decodes a PNG held in memory; false for a broken file, one over 4096 pixels on a side, or one
// too small to hold the picture it announces (nothing is reserved for such a picture).
bool DecodePng(const uint8_t* bytes, size_t size, Picture& picture);
