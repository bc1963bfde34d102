// The sample store: a sound's blocks, made on first write.
#include "platform/sound_samples.h"

#include <algorithm>
#include <new>

// Makes a sound's blocks as they are first written, counts the frames they hold, and ends the
// decoder thread before they are destroyed.
Samples::~Samples() {
  {
    // Released before the join: a decoder waiting in DecodeLimit must retake blockLock to see
    // cancel and return.
    std::lock_guard<std::mutex> hold(blockLock);
    cancel = true;
  }
  moved.notify_all();
  if (decoder.joinable()) decoder.join();
}

int16_t* Samples::RoomAt(int64_t at, int64_t& room) {
  // With 30000 frames, at 20000 gives first 16384 and end 30000: a short last block of 13616
  // frames, room 10000.
  const int64_t first = at & ~(kBlockFrames - 1);
  const int64_t end = std::min(first + kBlockFrames, frames);
  std::lock_guard<std::mutex> hold(blockLock);
  std::unique_ptr<int16_t[]>& block = blocks[static_cast<size_t>(at >> kBlockBits)];
  if (block == nullptr) {
    block.reset(new (std::nothrow) int16_t[static_cast<size_t>(end - first) * 2]);
  }
  room = end - at;
  return block == nullptr ? nullptr : block.get() + (at - first) * 2;
}

int64_t Samples::HeldFrames() {
  std::lock_guard<std::mutex> hold(blockLock);
  int64_t held = 0;
  for (size_t block = 0; block < blocks.size(); ++block)
    if (blocks[block] != nullptr)
      held += std::min(kBlockFrames, frames - static_cast<int64_t>(block) * kBlockFrames);
  return held;
}
