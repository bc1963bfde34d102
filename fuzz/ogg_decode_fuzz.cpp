// Ogg Vorbis decoding on any bytes, read through the file layer's streams as the kit reads a
// sound, at its own rate or resampled: see sound_file.h.
#include "sound_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  DecodeFuzzSound("load/sound.ogg", data, size);
  return 0;
}
