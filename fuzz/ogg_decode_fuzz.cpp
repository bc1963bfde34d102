// Ogg Vorbis decoding on any bytes, read through the file layer's streams as the kit reads a
// sound: it must stay inside its buffers, end, and give whole stereo frames.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "game_folder.h"
#include "platform/content_stream.h"
#include "platform/ogg_decode.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzGameFolder folder;
  WriteFuzzFile("load/sound.ogg", data, size);
  const StreamHandle stream = OpenContentStream("load/sound.ogg");
  if (stream == 0) std::abort();
  std::vector<int16_t> frames;
  if (DecodeOggStream(stream, frames) && frames.size() % 2 != 0) std::abort();
  StreamClose(stream);
  return 0;
}
