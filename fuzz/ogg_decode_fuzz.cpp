// Ogg Vorbis decoding on any bytes, read through the file layer's streams as the kit reads a
// sound, whole and piece by piece: it must stay inside its buffers, end, and give whole stereo
// frames, never more than the room it is given.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "game_folder.h"
#include "platform/content_stream.h"
#include "platform/kit_internal.h"
#include "platform/ogg_decode.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzGameFolder folder;
  WriteFuzzFile("load/sound.ogg", data, size);
  std::vector<int16_t> frames;
  {
    OggFile whole;
    const StreamHandle stream = OpenContentStream("load/sound.ogg");
    if (stream == 0) std::abort();
    if (whole.Open(stream) && whole.DecodeWhole(frames) && frames.size() % 2 != 0) std::abort();
  }
  // The piece-by-piece decode of long sounds, a block at a time as the kit stores them, never
  // past the frames the file announces.
  OggFile file;
  const StreamHandle stream = OpenContentStream("load/sound.ogg");
  if (stream == 0) std::abort();
  const int64_t announced = file.Open(stream) ? file.PiecewiseFrames() : -1;
  if (announced <= 0) return 0;
  if (announced > int64_t{kMaxSoundSeconds} * kMixRate) std::abort();
  constexpr int64_t kBlockFrames = 16384;
  std::vector<int16_t> block(kBlockFrames * 2);
  for (int64_t at = 0; at < announced;) {
    const int64_t room = std::min(kBlockFrames - at % kBlockFrames, announced - at);
    const int64_t count = file.DecodeNext(block.data() + at % kBlockFrames * 2, room);
    if (count > room) std::abort();
    if (count <= 0) break;
    at += count;
  }
  return 0;
}
