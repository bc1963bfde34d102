// The sound decoders: the start of a sound at its open, the rest of a long one on its own thread,
// or a block at a time by the game's frames when the background work is inline.
#include "platform/sound_decoder.h"

#include <algorithm>
#include <atomic>
#include <system_error>
#include <thread>
#include <vector>

#include "os/os_process.h"
#include "platform/background_work.h"
#include "platform/sound_source.h"

namespace {

// A sound up to kDecodedWhole frames is decoded whole at load. A longer one is decoded its first
// kDecodedAtLoad frames at load and the rest on its own thread, so that loading a song's music
// does not hold up a frame: the decoder, some 300 times faster than playback, has three frames'
// worth of sound to get ahead of a sound started at once.
constexpr int64_t kDecodedWhole = 2 * kMixRate;
constexpr int64_t kDecodedAtLoad = kMixRate / 20;
// A decoder gives way to other threads after each quarter block it decodes, some 0.3 ms of work.
constexpr int64_t kYieldFrames = kBlockFrames / 4;

// Decodes the file's next frames from `at` on, up to `until`; the frame reached. Stops early at
// the end of the file, at a broken stream (broken set) or when memory runs out.
int64_t DecodeFrames(Samples& samples, SoundSource& file, int64_t at, int64_t until, bool& broken) {
  while (at < until && !samples.cancel.load(std::memory_order_relaxed)) {
    int64_t room = 0;
    int16_t* out = samples.RoomAt(at, room);
    if (out == nullptr) break;
    const int64_t count = file.DecodeNext(out, std::min(room, until - at));
    broken = count < 0;
    if (count <= 0) break;
    at += count;
    // The end is told by FinishDecoding once the decoder has let go of its file.
    if (at < samples.frames) samples.ready.store(at, std::memory_order_release);
  }
  return at;
}

// The end of a decoding stopped at `at`: whatever a broken or short file left is silence.
void FinishDecoding(Samples& samples, int64_t at) {
  samples.source.reset();  // its stream and decoder state are not needed any more
  if (samples.cancel.load(std::memory_order_relaxed)) return;  // the samples are being freed
  if (at < samples.frames) {  // the rest of the block decoding stopped in
    int64_t room = 0;
    if (int16_t* out = samples.RoomAt(at, room)) std::fill(out, out + room * 2, int16_t{0});
  }
  samples.ready.store(samples.frames, std::memory_order_release);
}

// Decodes the rest of a file into samples as playback leaves room.
void DecodeRest(Samples* samples) {
  bool broken = false;
  int64_t at = samples->ready.load(std::memory_order_relaxed);
  while (at < samples->frames) {
    // A quarter block at a time, giving way after each. A thread the frame loop has just started
    // is scheduled ahead of it at first, lower priority or not, and would keep the processor for
    // a whole scheduler tick (4 ms on many systems): the five previews' decoders, started by the
    // song select's first frame, held that frame up for three ticks in half the runs.
    const int64_t until = std::min(samples->DecodeLimit(at), (at | (kYieldFrames - 1)) + 1);
    const int64_t next = DecodeFrames(*samples, *samples->source, at, until, broken);
    at = next;
    if (next < until || until == 0) break;  // the end of the file, damage, or a stop
    std::this_thread::yield();
  }
  FinishDecoding(*samples, at);
}

std::atomic<bool> longSoundsDecoded{true};

// Decodes an opened file: a short one whole, a long one its start, keeping the file for
// StartDecoder to decode the rest.
std::unique_ptr<Samples> DecodeSound(std::unique_ptr<SoundSource> file, const char*& failure) {
  failure = "its sound cannot be decoded";
  const int64_t frames = file->Frames();
  if (frames > int64_t{kMaxSoundSeconds} * kMixRate) {
    failure = "longer than 15 minutes";
    return nullptr;
  }
  if (frames <= kDecodedWhole) {
    // A file that does not tell its length is taken up to the longest sound.
    std::vector<int16_t> whole;
    if (!DecodeWhole(*file, frames < 0 ? int64_t{kMaxSoundSeconds} * kMixRate : frames, whole) ||
        whole.empty())
      return nullptr;
    return WholeSamples(whole);
  }
  auto samples = std::make_unique<Samples>(frames);
  if (!longSoundsDecoded.load(std::memory_order_relaxed)) {
    samples->ready = samples->frames;  // silence that plays by the clock for its whole length
    return samples;
  }
  bool broken = false;
  const int64_t at = DecodeFrames(*samples, *file, 0, kDecodedAtLoad, broken);
  if (broken || at == 0) return nullptr;  // not a sound at all
  samples->source = std::move(file);
  return samples;
}

}  // namespace

std::unique_ptr<Samples> WholeSamples(const std::vector<int16_t>& frames) {
  auto samples = std::make_unique<Samples>(static_cast<int64_t>(frames.size() / 2));
  for (int64_t at = 0; at < samples->frames;) {
    int64_t room = 0;
    int16_t* out = samples->RoomAt(at, room);
    if (out == nullptr) return nullptr;
    std::copy_n(frames.begin() + at * 2, room * 2, out);
    at += room;
  }
  samples->ready = samples->frames;
  return samples;
}

void StartDecoder(Samples& samples) {
  if (!samples.source) return;
  samples.decodedHere = BackgroundWorkInline();
  if (samples.decodedHere) return;
  try {
    samples.decoder = std::thread([decoding = &samples] {
      // The decoder runs far ahead of playback: it gives way to the frame loop.
      OsLowerThreadPriority();
      DecodeRest(decoding);
    });
  } catch (const std::system_error&) {
    // No thread to spare: the frames decode it, as playback leaves room. Decoding the rest now
    // would wait for a playback that cannot start.
    samples.decodedHere = true;
  }
}

void DecodeBlockHere(Samples& samples) {
  if (!samples.decodedHere || !samples.source) return;
  const int64_t at = samples.ready.load(std::memory_order_relaxed);
  // Up to the end of the block at most: a block is some 0.4 s of sound, 1/60 s of playback
  // a frame.
  const int64_t until = std::min(samples.DecodeLimitNow(at), (at | (kBlockFrames - 1)) + 1);
  if (until <= at) return;  // playback has left no room yet
  bool broken = false;
  const int64_t next = DecodeFrames(samples, *samples.source, at, until, broken);
  if (next < until || next == samples.frames) FinishDecoding(samples, next);
}

void SetLongSoundsDecoded(bool on) { longSoundsDecoded.store(on, std::memory_order_relaxed); }

namespace {

std::atomic<int64_t> silentPlayerSounds{0};

}  // namespace

void SetPlayerSoundsSilent(int64_t frames) { silentPlayerSounds.store(frames, std::memory_order_relaxed); }

namespace {

OpenedSound Decode(std::unique_ptr<SoundSource> file, const char* failure) {
  if (!file) return {nullptr, failure};
  std::unique_ptr<Samples> samples = DecodeSound(std::move(file), failure);
  if (!samples) return {nullptr, failure};
  return {std::move(samples), nullptr};
}

}  // namespace

OpenedSound OpenSoundAt(const std::filesystem::path& path) {
  if (const int64_t silent = silentPlayerSounds.load(std::memory_order_relaxed); silent > 0) {
    // As a long sound that is not decoded: its length, playing by the clock.
    auto samples = std::make_unique<Samples>(silent);
    samples->ready = samples->frames;
    return {std::move(samples), nullptr};
  }
  const char* failure = nullptr;
  std::unique_ptr<SoundSource> file = OpenSoundSource(path, failure);
  return Decode(std::move(file), failure);
}

int64_t PlayerSoundFrames(const std::filesystem::path& path) {
  if (const int64_t silent = silentPlayerSounds.load(std::memory_order_relaxed); silent > 0) return silent;
  const char* failure = nullptr;
  return MusicSamplesOf(OpenSoundSource(path, failure));
}

OpenedSound OpenSound(const char* path) {
  const char* failure = nullptr;
  std::unique_ptr<SoundSource> file = OpenSoundSource(path, failure);
  return Decode(std::move(file), failure);
}
