/*
 * Encodes a pixel array into a PNG through libpng, one converted row at a time. Failures come back
 * as false with a message, whether from opening, encoding or the final close.
 */
#include "png_file.h"

#include <png.h>

#include <cstdio>
#include <vector>

bool WritePngFile(const std::string& path, int width, int height, const uint32_t* argb,
                  bool withAlpha, std::string& error) {
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (file == nullptr) {
    error = "cannot write " + path;
    return false;
  }
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  // libpng reports a fatal error by jumping back here, where setjmp then returns nonzero and the
  // cleanup runs. The null test comes first because png_jmpbuf needs a valid png.
  if (info == nullptr || setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, info ? &info : nullptr);
    std::fclose(file);
    error = "cannot encode " + path;
    return false;
  }
  png_init_io(png, file);
  const int channels = withAlpha ? 4 : 3;
  png_set_IHDR(png, info, width, height, 8, withAlpha ? PNG_COLOR_TYPE_RGBA : PNG_COLOR_TYPE_RGB,
               PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_set_compression_level(png, 9);
  png_write_info(png, info);
  std::vector<png_byte> row(static_cast<size_t>(width) * channels);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const uint32_t p = argb[static_cast<size_t>(y) * width + x];
      png_byte* out = &row[static_cast<size_t>(x) * channels];
      // The pixel 0x80FF4020 is stored as FF 40 20, then 80 when alpha is kept.
      out[0] = static_cast<png_byte>(p >> 16);
      out[1] = static_cast<png_byte>(p >> 8);
      out[2] = static_cast<png_byte>(p);
      if (withAlpha) out[3] = static_cast<png_byte>(p >> 24);
    }
    png_write_row(png, row.data());
  }
  png_write_end(png, info);
  png_destroy_write_struct(&png, &info);
  // Closing flushes buffered data, so a write can still fail here.
  const bool closed = std::fclose(file) == 0;
  if (!closed) error = "cannot finish " + path;
  return closed;
}
