#include "platform/png_decode.h"

#include <png.h>

bool DecodePng(const uint8_t* bytes, size_t size, Picture& picture) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_memory(&image, bytes, size)) return false;
  // The header alone is read so far: refuse a huge picture before anything is allocated for it.
  if (image.width == 0 || image.height == 0 || image.width > kMaxPictureSide ||
      image.height > kMaxPictureSide) {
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
