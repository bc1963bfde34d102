// MP3 decoding on any bytes, read through the file layer's streams as the kit reads a sound: the
// open and its scan of every frame, then the decoding at its own rate or resampled: see
// sound_file.h.
#include "sound_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  DecodeFuzzSound("load/sound.mp3", data, size);
  return 0;
}
