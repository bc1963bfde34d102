// The sound targets' one check: any bytes, written as a sound file of the game folder, opened as
// the kit opens a sound (by its name's kind, brought to the mixer's rate) and decoded a block at
// a time as the kit stores them. Decoding stays inside its buffers, ends, never gives more than
// the room it is given, and never more than the longest sound.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <vector>

#include "game_folder.h"
#include "platform/kit_internal.h"
#include "platform/sound_source.h"

inline void DecodeFuzzSound(const char* path, const uint8_t* data, size_t size) {
  FuzzGameFolder folder;
  WriteFuzzFile(path, data, size);
  const char* failure = nullptr;
  std::unique_ptr<SoundSource> source = OpenSoundSource(path, failure);
  if (!source) {
    if (failure == nullptr) std::abort();  // a refusal always says why
    return;
  }
  if (source->Rate() != kMixRate) std::abort();
  const int64_t most = int64_t{kMaxSoundSeconds} * kMixRate;
  const int64_t announced = source->Frames();
  // The kit refuses what announces more than the longest sound, and takes a file that does not
  // tell its length whole, up to it.
  if (announced > most) return;
  const int64_t until = announced < 0 ? most : announced;
  constexpr int64_t kBlockFrames = 16384;
  std::vector<int16_t> block(kBlockFrames * 2);
  for (int64_t at = 0; at < until;) {
    const int64_t room = std::min(kBlockFrames - at % kBlockFrames, until - at);
    const int64_t count = source->DecodeNext(block.data() + at % kBlockFrames * 2, room);
    if (count > room) std::abort();
    if (count <= 0) break;
    at += count;
  }
}
