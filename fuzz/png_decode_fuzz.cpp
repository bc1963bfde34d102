// DecodePng on any bytes: it must stay inside its buffers and within its size cap, and a picture
// it accepts must hold exactly width x height pixels.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "platform/png_decode.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Picture picture;
  if (!DecodePng(data, size, picture)) return 0;
  if (picture.width < 1 || picture.height < 1 || picture.width > kMaxPictureSide ||
      picture.height > kMaxPictureSide ||
      picture.argb.size() != static_cast<size_t>(picture.width) * picture.height) {
    std::abort();
  }
  return 0;
}
