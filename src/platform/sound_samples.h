// A sound's decoded samples: interleaved stereo at kMixRate, held in blocks made as the decoder
// reaches them, and, for a long sound played once, only as a window around where it plays.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/kit_internal.h"
#include "platform/sound_source.h"

// A long sound played once is held as a window around where it plays, not whole: a song's
// music would otherwise hold some 19 MB for the length of its play. Its decoder stays this far
// ahead of playback and frees what lies further behind it than kKeptBehind. A looping sound is
// kept whole; one not yet started waits with its first kDecodedAhead frames decoded.
constexpr int64_t kDecodedAhead = 8 * int64_t{kMixRate};
constexpr int64_t kKeptBehind = 4 * int64_t{kMixRate};

// A sound's length is known at load; a background decoder may still be filling it, and the mixer
// plays only the frames already there. A block is made when the decoder reaches it, so that a
// file that announces more than it holds costs only what it holds: a block never reached is
// silence.
constexpr int kBlockBits = 14;
constexpr int64_t kBlockFrames = int64_t{1} << kBlockBits;  // 64 KiB of samples

struct Samples {
  explicit Samples(int64_t length)
      : blocks(static_cast<size_t>((length + kBlockFrames - 1) >> kBlockBits)), frames(length) {}
  ~Samples();  // stops the decoder first

  // The frame at `at`, or nullptr where it is silence. The caller holds blockLock.
  const int16_t* FrameAt(int64_t at) const {
    const int16_t* block = blocks[static_cast<size_t>(at >> kBlockBits)].get();
    return block == nullptr ? nullptr : block + (at & (kBlockFrames - 1)) * 2;
  }
  // Where the frames from `at` to the end of its block go, making the block; nullptr when no
  // memory is left for it.
  int16_t* RoomAt(int64_t at, int64_t& room);
  int64_t HeldFrames();  // frames in the blocks held now

  // The window (sound_window.cpp).
  // Playback is at `at` now, playing once or looping.
  void Follow(int64_t at, bool looping);
  void Played(int64_t at);
  // Whether playing from `from` needs frames already freed: a looping sound needs them all.
  bool Lost(int64_t from, bool looping);
  // The frame the decoder, about to write at `at`, may decode up to now, after waiting for
  // playback to leave it room and freeing what lies behind; 0 when it must stop.
  int64_t DecodeLimit(int64_t at);
  // The same without waiting: `at` itself while playback leaves no room.
  int64_t DecodeLimitNow(int64_t at);

  std::vector<std::unique_ptr<int16_t[]>> blocks;
  const int64_t frames;
  std::atomic<int64_t> ready{0};  // frames decoded from the start
  std::atomic<bool> cancel{false};
  // The mixer reads blocks while the decoder makes and frees them.
  std::mutex blockLock;
  std::condition_variable moved;  // playback moved on, or the decoder must stop
  int64_t reached = 0;            // where playback is
  bool keepWhole = false;         // looping: nothing is freed
  int64_t kept = 0;               // the blocks before this frame are freed
  std::unique_ptr<SoundSource> source;  // the file the decoder reads the rest from, while it does
  std::thread decoder;
  bool decodedHere = false;  // no decoder thread: the game's frames decode the rest

 private:
  bool Room(int64_t at) const { return cancel || keepWhole || at < reached + kDecodedAhead; }
  // DecodeLimit once there is room. The caller holds blockLock.
  int64_t Limit(int64_t at);
  // Frees the blocks further behind playback than kKeptBehind, up to the block the decoder
  // writes next at `at`. The caller holds blockLock.
  void FreeBehind(int64_t at);
};
