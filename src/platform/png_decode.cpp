#include "platform/png_decode.h"

#include <png.h>

#include <cstring>

#include "os/byte_order.h"

namespace {

constexpr size_t kSignatureSize = 8;
constexpr size_t kChunkHeader = 8;  // a chunk's length and type, before its data
constexpr size_t kChunkFrame = 12;  // the header and the CRC after the data
// Deflate makes at most 1032 bytes of each byte it is given: 258 bytes from a two-bit match.
constexpr uint64_t kMaxInflation = 1032;

// libpng reserves a chunk's announced length before it reads the chunk, so one damaged length in
// a small file would cost up to two gigabytes. Every chunk it reads before the picture's data
// must lie inside the bytes; one that runs past their end is damage libpng would refuse too, only
// after it had reserved the room.
bool ChunksBeforeDataFit(const uint8_t* bytes, size_t size) {
  if (size < kSignatureSize) return false;
  for (size_t at = kSignatureSize; size - at >= kChunkHeader;) {
    const uint32_t length = ReadBe32(bytes + at);
    if (size - at < kChunkFrame || length > size - at - kChunkFrame) return false;
    if (std::memcmp(bytes + at + 4, "IDAT", 4) == 0) return true;
    at += kChunkFrame + length;
  }
  return true;  // cut short inside a chunk header, which libpng refuses by itself
}

// Whether the bytes could hold the picture: its rows take at least a bit a pixel, and all of
// them come out of the deflated data, which is smaller than the file.
bool BytesCanHold(uint64_t width, uint64_t height, size_t size) {
  return width * height <= 8 * kMaxInflation * size;
}

}  // namespace

bool DecodePng(const uint8_t* bytes, size_t size, Picture& picture) {
  if (!ChunksBeforeDataFit(bytes, size)) return false;
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_memory(&image, bytes, size)) return false;
  // The header alone is read so far: refuse a huge picture, or one larger than the bytes could
  // hold, before anything is allocated for it.
  if (image.width == 0 || image.height == 0 || image.width > kMaxPictureSide ||
      image.height > kMaxPictureSide || !BytesCanHold(image.width, image.height, size)) {
    png_image_free(&image);
    return false;
  }
  image.format = PNG_FORMAT_BGRA;  // the bytes of a little-endian 0xAARRGGBB word
  picture.width = static_cast<int>(image.width);
  picture.height = static_cast<int>(image.height);
  picture.argb.assign(static_cast<size_t>(picture.width) * picture.height, 0);
  if (!png_image_finish_read(&image, nullptr, picture.argb.data(), 0, nullptr)) {
    png_image_free(&image);
    picture = Picture{};
    return false;
  }
  return true;
}
