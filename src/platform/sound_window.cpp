// The window a long sound played once is held as: its decoder waits for playback to leave it
// room ahead, and frees what playback has left behind.
#include <algorithm>
#include <chrono>

#include "platform/sound_samples.h"

namespace {

// How often a decoder waiting for playback to move on looks again.
constexpr auto kDecoderWait = std::chrono::milliseconds(20);

}  // namespace

void Samples::Follow(int64_t at, bool looping) {
  {
    std::lock_guard<std::mutex> hold(blockLock);
    reached = at;
    keepWhole = looping;
  }
  moved.notify_all();
}

void Samples::Played(int64_t at) {
  std::lock_guard<std::mutex> hold(blockLock);
  reached = at;
}

bool Samples::Lost(int64_t from, bool looping) {
  std::lock_guard<std::mutex> hold(blockLock);
  return from < kept || (looping && kept > 0);
}

void Samples::FreeBehind(int64_t at) {
  if (keepWhole) return;
  const int64_t until = std::min(reached - kKeptBehind, at) & ~(kBlockFrames - 1);
  for (; kept < until; kept += kBlockFrames) blocks[static_cast<size_t>(kept >> kBlockBits)].reset();
}

int64_t Samples::DecodeLimit(int64_t at) {
  std::unique_lock<std::mutex> hold(blockLock);
  while (!moved.wait_for(hold, kDecoderWait, [&] { return Room(at); })) {
  }
  return Limit(at);
}

int64_t Samples::DecodeLimitNow(int64_t at) {
  std::lock_guard<std::mutex> hold(blockLock);
  return Room(at) ? Limit(at) : at;
}

int64_t Samples::Limit(int64_t at) {
  if (cancel) return 0;
  FreeBehind(at);
  return keepWhole ? frames : std::min(frames, reached + kDecodedAhead);
}
