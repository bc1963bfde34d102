// The kit's sounds: a table of decoded sounds, their playback state and the mixer that sums them.
// With an audio device the mixer's cursor is a sound's position; without one a sound advances
// with the host's clock, so that plays end on time on the headless host too.
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <new>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include "platform/call_log.h"
#include "platform/content_stream.h"
#include "platform/file_preparer.h"
#include "platform/host.h"
#include "platform/kit.h"
#include "platform/kit_internal.h"
#include "platform/ogg_decode.h"
#include "os/os_process.h"

namespace {

constexpr int kMaxPlayBuffers = 10;
constexpr int kModeLoop = 3;
// A sound up to kDecodedWhole frames is decoded whole at load. A longer one is decoded its first
// kDecodedAtLoad frames at load and the rest on its own thread, so that loading a song's music
// does not hold up a frame: the decoder, some 300 times faster than playback, has three frames'
// worth of sound to get ahead of a sound started at once.
constexpr int64_t kDecodedWhole = 2 * kMixRate;
constexpr int64_t kDecodedAtLoad = kMixRate / 20;
// A long sound played once is held as a window around where it plays, not whole: a song's
// music would otherwise hold some 19 MB for the length of its play. Its decoder stays this far
// ahead of playback and frees what lies further behind it than kKeptBehind. A looping sound is
// kept whole; one not yet started waits with its first kDecodedAhead frames decoded.
constexpr int64_t kDecodedAhead = 8 * int64_t{kMixRate};
constexpr int64_t kKeptBehind = 4 * int64_t{kMixRate};
// How often a decoder waiting for playback to move on looks again.
constexpr auto kDecoderWait = std::chrono::milliseconds(20);

// A sound's samples, interleaved stereo at kMixRate, in blocks of kBlockFrames frames. Its
// length is known at load; a background decoder may still be filling it, and the mixer plays only
// the frames already there. A block is made when the decoder reaches it, so that a file that
// announces more than it holds costs only what it holds: a block never reached is silence.
constexpr int kBlockBits = 14;
constexpr int64_t kBlockFrames = int64_t{1} << kBlockBits;  // 64 KiB of samples
// A decoder gives way to other threads after each quarter block it decodes, some 0.3 ms of work.
constexpr int64_t kYieldFrames = kBlockFrames / 4;

struct Samples {
  explicit Samples(int64_t length)
      : blocks(static_cast<size_t>((length + kBlockFrames - 1) >> kBlockBits)), frames(length) {}
  ~Samples() {
    {
      std::lock_guard<std::mutex> hold(blockLock);
      cancel = true;
    }
    moved.notify_all();
    if (decoder.joinable()) decoder.join();
  }

  // The frame at `at`, or nullptr where it is silence. The caller holds blockLock.
  const int16_t* FrameAt(int64_t at) const {
    const int16_t* block = blocks[static_cast<size_t>(at >> kBlockBits)].get();
    return block == nullptr ? nullptr : block + (at & (kBlockFrames - 1)) * 2;
  }
  // Where the frames from `at` to the end of its block go, making the block; nullptr when no
  // memory is left for it.
  int16_t* RoomAt(int64_t at, int64_t& room) {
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

  // Playback is at `at` now, playing once or looping.
  void Follow(int64_t at, bool looping) {
    {
      std::lock_guard<std::mutex> hold(blockLock);
      reached = at;
      keepWhole = looping;
    }
    moved.notify_all();
  }
  void Played(int64_t at) {
    std::lock_guard<std::mutex> hold(blockLock);
    reached = at;
  }
  // Whether playing from `from` needs frames already freed: a looping sound needs them all.
  bool Lost(int64_t from, bool looping) {
    std::lock_guard<std::mutex> hold(blockLock);
    return from < kept || (looping && kept > 0);
  }
  // Frees the blocks further behind playback than kKeptBehind, up to the block the decoder
  // writes next at `at`. The caller holds blockLock.
  void FreeBehind(int64_t at) {
    if (keepWhole) return;
    const int64_t until = std::min(reached - kKeptBehind, at) & ~(kBlockFrames - 1);
    for (; kept < until; kept += kBlockFrames) blocks[static_cast<size_t>(kept >> kBlockBits)].reset();
  }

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
  std::unique_ptr<OggFile> source;  // the file the decoder reads the rest from, while it does
  std::thread decoder;
};

// Decodes the file's next frames from `at` on, up to `until`; the frame reached. Stops early at
// the end of the file, at a broken stream (broken set) or when memory runs out.
int64_t DecodeFrames(Samples& samples, OggFile& file, int64_t at, int64_t until, bool& broken) {
  while (at < until && !samples.cancel.load(std::memory_order_relaxed)) {
    int64_t room = 0;
    int16_t* out = samples.RoomAt(at, room);
    if (out == nullptr) break;
    const int64_t count = file.DecodeNext(out, std::min(room, until - at));
    broken = count < 0;
    if (count <= 0) break;
    at += count;
    // The end is told by DecodeRest once the decoder has let go of its file.
    if (at < samples.frames) samples.ready.store(at, std::memory_order_release);
  }
  return at;
}

// The frame the decoder may decode up to now, after waiting for playback to leave it room; 0
// when it must stop.
int64_t DecodeLimit(Samples& samples, int64_t at) {
  std::unique_lock<std::mutex> hold(samples.blockLock);
  const auto room = [&] {
    return samples.cancel || samples.keepWhole || at < samples.reached + kDecodedAhead;
  };
  while (!samples.moved.wait_for(hold, kDecoderWait, room)) {
  }
  if (samples.cancel) return 0;
  samples.FreeBehind(at);
  return samples.keepWhole ? samples.frames : std::min(samples.frames, samples.reached + kDecodedAhead);
}

// Decodes the rest of a file into samples as playback leaves room; whatever a broken or short
// file leaves is silence.
void DecodeRest(Samples* samples) {
  bool broken = false;
  int64_t at = samples->ready.load(std::memory_order_relaxed);
  while (at < samples->frames) {
    // A quarter block at a time, giving way after each. A thread the frame loop has just started
    // is scheduled ahead of it at first, lower priority or not, and would keep the processor for
    // a whole scheduler tick (4 ms on many systems): the five previews' decoders, started by the
    // song select's first frame, held that frame up for three ticks in half the runs.
    const int64_t until = std::min(DecodeLimit(*samples, at), (at | (kYieldFrames - 1)) + 1);
    const int64_t next = DecodeFrames(*samples, *samples->source, at, until, broken);
    at = next;
    if (next < until || until == 0) break;  // the end of the file, damage, or a stop
    std::this_thread::yield();
  }
  samples->source.reset();  // its stream and decoder state are not needed any more
  if (samples->cancel.load(std::memory_order_relaxed)) return;  // the samples are being freed
  if (at < samples->frames) {  // the rest of the block decoding stopped in
    int64_t room = 0;
    if (int16_t* out = samples->RoomAt(at, room)) std::fill(out, out + room * 2, int16_t{0});
  }
  samples->ready.store(samples->frames, std::memory_order_release);
}

// Decodes an opened file: a short one whole, a long one its start, keeping the file for
// StartDecoder to decode the rest.
std::unique_ptr<Samples> DecodeSound(std::unique_ptr<OggFile> file) {
  const int64_t frames = file->PiecewiseFrames();
  if (frames <= kDecodedWhole) {
    std::vector<int16_t> whole;
    if (!file->DecodeWhole(whole)) return nullptr;
    auto samples = std::make_unique<Samples>(static_cast<int64_t>(whole.size() / 2));
    for (int64_t at = 0; at < samples->frames;) {
      int64_t room = 0;
      int16_t* out = samples->RoomAt(at, room);
      if (out == nullptr) return nullptr;
      std::copy_n(whole.begin() + at * 2, room * 2, out);
      at += room;
    }
    samples->ready = samples->frames;
    return samples;
  }
  auto samples = std::make_unique<Samples>(frames);
  bool broken = false;
  const int64_t at = DecodeFrames(*samples, *file, 0, kDecodedAtLoad, broken);
  if (broken || at == 0) return nullptr;  // not a sound at all
  samples->source = std::move(file);
  return samples;
}

// Decodes the rest of a long sound on a thread of its own; nothing for one decoded whole.
void StartDecoder(Samples& samples) {
  if (!samples.source) return;
  try {
    samples.decoder = std::thread([decoding = &samples] {
      // The decoder runs far ahead of playback: it gives way to the frame loop.
      OsLowerThreadPriority();
      DecodeRest(decoding);
    });
  } catch (const std::system_error&) {
    DecodeRest(&samples);  // no thread to spare: the rest now
  }
}

// A sound file opened and the start of its sound decoded; no samples, and the reason, when it
// cannot be.
struct OpenedSound {
  std::unique_ptr<Samples> samples;
  const char* failure = nullptr;
};

OpenedSound OpenSound(const char* path) {
  StreamHandle stream = OpenContentStream(path);
  if (stream == 0) return {nullptr, "no such file"};
  auto file = std::make_unique<OggFile>();
  if (!file->Open(stream)) return {nullptr, "not Ogg Vorbis it can decode"};
  std::unique_ptr<Samples> samples = DecodeSound(std::move(file));
  if (!samples) return {nullptr, "its sound cannot be decoded"};
  return {std::move(samples), nullptr};
}

struct Sound {
  bool live = false;
  int handle = -1;  // the handle of the slot's latest sound, live or released
  std::string path;  // the load's path in UTF-8, for the call log
  std::string source;  // the load's path as given, to decode the file again from its start
  std::unique_ptr<Samples> samples;
  bool playing = false;
  bool looping = false;
  int64_t cursor = 0;     // the next frame the mixer reads
  int64_t startFrame = 0;  // without a device: the frame playback (re)started from ...
  int startTime = 0;      // ... at this host time
  float gain = 1.0f;
};

// The mixer runs on the audio thread: every access to the table holds the lock, briefly.
// A handle is a slot and that slot's generation: a later load takes a released slot again, so
// that the table does not grow from play to play, while the older handles to it stay invalid.
constexpr int kSlotBits = 16;
constexpr int kGenerationMask = 0x7FFF;  // handles stay positive

struct SoundTable {
  std::mutex lock;
  std::vector<Sound> sounds;
  int live = 0;
};
SoundTable table;

Sound* Find(int handle) {
  if (handle < 0) return nullptr;
  const size_t slot = static_cast<size_t>(handle) & ((size_t{1} << kSlotBits) - 1);
  if (slot >= table.sounds.size()) return nullptr;
  Sound& sound = table.sounds[slot];
  return sound.live && sound.handle == handle ? &sound : nullptr;
}

// Where playback stands now, in frames from the start; past the end for a finished sound.
int64_t Position(const Sound& sound) {
  if (!sound.playing || CurrentHost().HasAudioDevice()) return sound.cursor;
  const int64_t elapsed = (CurrentHost().NowMilliseconds() - sound.startTime) & 0x7FFFFFFF;
  return sound.startFrame + elapsed * kMixRate / 1000;
}

bool IsPlaying(const Sound& sound) {
  return sound.playing && (sound.looping || Position(sound) < sound.samples->frames);
}

// Attenuation 50 x log10(v/255) dB in whole hundredths of a decibel, as an amplitude factor.
float GainOf(int volume) {
  volume = std::min(volume, 255);
  if (volume <= 0) return 0.0f;
  const long hundredths = std::lround(5000.0 * std::log10(volume / 255.0));
  return static_cast<float>(std::pow(10.0, hundredths / 2000.0));
}

// Handing a song's megabytes of samples back to the system takes longer than a frame can spare,
// so a released sound's samples are freed on a thread of their own; the next release and the
// end of the kit wait for that thread (long done by then), and so does the program's end.
struct FreeingThread {
  ~FreeingThread() { Wait(); }
  void Wait() {
    if (thread.joinable()) thread.join();
  }
  std::thread thread;
};
FreeingThread freeing;

void FreeAside(std::unique_ptr<Samples> samples) {
  freeing.Wait();
  try {
    freeing.thread = std::thread([aside = samples.get()] {
      OsLowerThreadPriority();
      delete aside;
    });
    samples.release();  // the thread owns them now
  } catch (const std::system_error&) {
    // No thread to spare: they are freed here.
  }
}

// Sounds opened ahead of their load: a sound named and never loaded holds only its start, and
// the load starts the decoder of the rest. Room for the select's five previews and a song's
// music, with some to spare.
FilePreparer<OpenedSound> preparer(OpenSound, 8);

// The sound file at path, prepared or opened now, with its decoder started; null, and the
// reason reported, when it cannot be loaded.
std::unique_ptr<Samples> LoadSamples(const char* path) {
  OpenedSound opened;
  if (!preparer.Take(path, opened)) opened = OpenSound(path);
  if (!opened.samples) {
    ReportLoadFailure(path, opened.failure);
    return nullptr;
  }
  StartDecoder(*opened.samples);
  return std::move(opened.samples);
}

}  // namespace

void ReleaseAllSounds() {
  preparer.Drop();
  std::vector<Sound> released;
  {
    std::lock_guard<std::mutex> hold(table.lock);
    released.swap(table.sounds);
    table.live = 0;
  }
  freeing.Wait();
}  // the samples are freed here, outside the lock

void WaitForReleasedSamples() { freeing.Wait(); }

void StartPreparingSounds() { preparer.Start(); }

void HoldPreparingSounds() { preparer.Hold(); }

bool SoundPrepared(const char* path) { return preparer.Ready(path); }

bool SoundDecoded(int sound) {
  std::lock_guard<std::mutex> hold(table.lock);
  const Sound* found = Find(sound);
  return found != nullptr && found->samples->ready.load() == found->samples->frames;
}

SoundHolding SoundHoldingOf(int sound) {
  std::lock_guard<std::mutex> hold(table.lock);
  const Sound* found = Find(sound);
  if (found == nullptr) return {0, 0};
  Samples& samples = *found->samples;
  std::lock_guard<std::mutex> blocksHeld(samples.blockLock);
  int64_t held = 0;
  for (size_t block = 0; block < samples.blocks.size(); ++block)
    if (samples.blocks[block] != nullptr)
      held += std::min(kBlockFrames, samples.frames - static_cast<int64_t>(block) * kBlockFrames);
  return {samples.ready.load(), held};
}

int LiveSoundCount() {
  std::lock_guard<std::mutex> hold(table.lock);
  return table.live;
}

std::string SoundLogName(int sound) {
  std::lock_guard<std::mutex> hold(table.lock);
  const Sound* found = Find(sound);
  return found ? "snd:" + found->path : "-1";
}

void MixSound(int16_t* out, int frames) {
  constexpr int kChunk = 256;
  float sum[kChunk * 2];
  std::lock_guard<std::mutex> hold(table.lock);
  for (int done = 0; done < frames; done += kChunk) {
    const int chunk = std::min(kChunk, frames - done);
    std::fill(sum, sum + chunk * 2, 0.0f);
    for (Sound& sound : table.sounds) {
      if (!sound.live || !sound.playing) continue;  // a silent sound still advances
      // Frames the decoder has not reached yet sound as silence and still pass, so that the
      // sound keeps its time.
      const int64_t ready = sound.samples->ready.load(std::memory_order_acquire);
      std::lock_guard<std::mutex> blocksHeld(sound.samples->blockLock);
      for (int i = 0; i < chunk; ++i) {
        if (sound.cursor >= sound.samples->frames) {
          if (!sound.looping) break;
          sound.cursor = 0;
        }
        const int16_t* frame =
            sound.cursor < ready ? sound.samples->FrameAt(sound.cursor) : nullptr;
        if (frame != nullptr) {
          sum[i * 2] += frame[0] * sound.gain;
          sum[i * 2 + 1] += frame[1] * sound.gain;
        }
        ++sound.cursor;
      }
      sound.samples->reached = sound.cursor;
    }
    for (int i = 0; i < chunk * 2; ++i)
      out[done * 2 + i] = static_cast<int16_t>(std::clamp<long>(std::lrintf(sum[i]), -32768, 32767));
  }
}

int LoadSound(const char* path, int buffers, int sharedHandle) {
  if (CallLogEnabled()) CallLine("LoadSound").Text(NarrowToUtf8(path)).Int(buffers).Int(sharedHandle);
  if (buffers < 1 || buffers > kMaxPlayBuffers) return -1;
  Sound sound;
  sound.samples = LoadSamples(path);
  if (!sound.samples) return -1;
  sound.source = path;
  sound.live = true;
  sound.path = NarrowToUtf8(path);
  std::lock_guard<std::mutex> hold(table.lock);
  size_t slot = 0;
  while (slot < table.sounds.size() && table.sounds[slot].live) ++slot;
  if (slot == table.sounds.size()) {
    if (slot >> kSlotBits) return -1;  // every slot holds a live sound
    table.sounds.emplace_back();
  }
  Sound& taken = table.sounds[slot];
  const int generation = taken.handle < 0 ? 0 : ((taken.handle >> kSlotBits) + 1) & kGenerationMask;
  sound.handle = generation << kSlotBits | static_cast<int>(slot);
  taken = std::move(sound);
  ++table.live;
  return taken.handle;
}

void PrepareSound(const char* path) { preparer.Name(path); }

int StartSound(int sound, int mode, int fromStart) {
  if (CallLogEnabled()) CallLine("StartSound").Word(SoundLogName(sound)).Int(mode).Int(fromStart);
  const bool looping = mode == kModeLoop;
  int64_t from = 0;
  std::string source;
  {
    std::lock_guard<std::mutex> hold(table.lock);
    Sound* found = Find(sound);
    if (found == nullptr) return -1;
    from = fromStart ? 0 : Position(*found);
    if (found->looping) from %= found->samples->frames;
    if (from >= found->samples->frames) from = 0;  // a finished sound starts over
    if (found->samples->Lost(from, looping)) source = found->source;
  }
  // Played once, a long sound freed what it had played: it is decoded again from its start,
  // and what the decoder has not reached yet sounds as silence, as at its load. The file is
  // opened outside the lock, which the mixer waits on.
  std::unique_ptr<Samples> again = source.empty() ? nullptr : LoadSamples(source.c_str());
  std::lock_guard<std::mutex> hold(table.lock);
  Sound* found = Find(sound);  // only the game's thread loads and releases: still there
  if (found == nullptr) return -1;
  if (again) found->samples.swap(again);  // the old samples go with `again`, after the lock
  found->looping = looping;
  found->samples->Follow(from, found->looping);
  found->cursor = from;
  found->startFrame = from;
  found->startTime = CurrentHost().NowMilliseconds();
  found->playing = true;
  return 0;
}

int StopSound(int sound) {
  if (CallLogEnabled()) CallLine("StopSound").Word(SoundLogName(sound));
  std::lock_guard<std::mutex> hold(table.lock);
  Sound* found = Find(sound);
  if (found == nullptr) return -1;
  found->cursor = Position(*found);  // a later resume continues from here
  if (found->looping) found->cursor %= found->samples->frames;
  found->playing = false;
  return 0;
}

int IsSoundPlaying(int sound) {
  if (CallLogEnabled()) CallLine("IsSoundPlaying").Word(SoundLogName(sound));
  std::lock_guard<std::mutex> hold(table.lock);
  const Sound* found = Find(sound);
  if (found == nullptr) return -1;
  // Without a device, this is where the game learns how far a sound has played, and so does
  // its decoder.
  if (found->playing) found->samples->Played(Position(*found));
  return IsPlaying(*found) ? 1 : 0;
}

int SetSoundVolume(int volume, int sound) {
  if (CallLogEnabled()) CallLine("SetSoundVolume").Int(volume).Word(SoundLogName(sound));
  std::lock_guard<std::mutex> hold(table.lock);
  Sound* found = Find(sound);
  if (found == nullptr) return -1;
  found->gain = GainOf(volume);
  return 0;
}

int ReleaseSound(int sound) {
  if (CallLogEnabled()) CallLine("ReleaseSound").Word(SoundLogName(sound));
  std::unique_ptr<Samples> released;  // freed, its decoder stopped, after the lock is let go
  {
    std::lock_guard<std::mutex> hold(table.lock);
    Sound* found = Find(sound);
    if (found == nullptr) return -1;
    released.swap(found->samples);
    found->live = false;
    found->playing = false;
    found->path.clear();
    --table.live;
  }
  FreeAside(std::move(released));
  return 0;
}
