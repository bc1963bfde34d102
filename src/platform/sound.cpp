// The kit's sound calls: handles into the table of loaded sounds and their playback state.
// With an audio device the mixer's cursor is a sound's position; without one a sound advances
// with the host's clock, so that plays end on time on the headless host too.
#include <algorithm>
#include <cmath>
#include <memory>
#include <mutex>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include "platform/background_work.h"
#include "platform/call_log.h"
#include "platform/host.h"
#include "platform/kit.h"
#include "platform/kit_internal.h"
#include "platform/preview_cutter.h"
#include "platform/sound_decoder.h"
#include "platform/sound_preparer.h"
#include "platform/sound_table.h"
#include "os/log.h"
#include "os/os_process.h"

SoundTable soundTable;

namespace {

constexpr int kMaxPlayBuffers = 10;

// A handle is a slot and that slot's generation: a later load takes a released slot again, so
// that the table does not grow from play to play, while the older handles to it stay invalid.
constexpr int kSlotBits = 16;
constexpr int kGenerationMask = 0x7FFF;  // handles stay positive

Sound* Find(int handle) {
  if (handle < 0) return nullptr;
  const size_t slot = static_cast<size_t>(handle) & ((size_t{1} << kSlotBits) - 1);
  if (slot >= soundTable.sounds.size()) return nullptr;
  Sound& sound = soundTable.sounds[slot];
  return sound.live && sound.handle == handle ? &sound : nullptr;
}

// Where a playing sound stands by the clock at host time `now`.
int64_t ClockPosition(const Sound& sound, int now) {
  const int64_t elapsed = (now - sound.startTime) & 0x7FFFFFFF;
  return sound.startFrame + elapsed * kMixRate / 1000;
}

// Where playback stands now, in frames from the start; past the end for a finished sound.
int64_t Position(const Sound& sound) {
  if (!sound.playing || CurrentHost().HasAudioDevice()) return sound.cursor;
  return ClockPosition(sound, CurrentHost().NowMilliseconds());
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
// so a released sound's samples are freed on a thread of their own (here, with the background
// work inline); the next release and the end of the kit wait for that thread (long done by
// then), and so does the program's end.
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
  if (BackgroundWorkInline()) return;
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

}  // namespace

void ReleaseAllSounds() {
  DropPreparedSounds();
  EndPreviewCutter();
  std::vector<Sound> released;
  {
    std::lock_guard<std::mutex> hold(soundTable.lock);
    released.swap(soundTable.sounds);
    soundTable.live = 0;
  }
  freeing.Wait();
}  // the samples are freed here, outside the lock

void WaitForReleasedSamples() { freeing.Wait(); }

void DecodeSoundsHere() {
  std::vector<Samples*> decoding;
  {
    std::lock_guard<std::mutex> hold(soundTable.lock);
    for (Sound& sound : soundTable.sounds)
      if (sound.live && sound.samples->decodedHere && sound.samples->source)
        decoding.push_back(sound.samples.get());
  }
  // Outside the lock, which the mixer waits on: only this thread frees samples, after its frame.
  for (Samples* samples : decoding) DecodeBlockHere(*samples);
}

bool SoundDecoded(int sound) {
  std::lock_guard<std::mutex> hold(soundTable.lock);
  const Sound* found = Find(sound);
  return found != nullptr && found->samples->ready.load() == found->samples->frames;
}

SoundHolding SoundHoldingOf(int sound) {
  std::lock_guard<std::mutex> hold(soundTable.lock);
  const Sound* found = Find(sound);
  if (found == nullptr) return {0, 0};
  return {found->samples->ready.load(), found->samples->HeldFrames()};
}

int LiveSoundCount() {
  std::lock_guard<std::mutex> hold(soundTable.lock);
  return soundTable.live;
}

std::string SoundLogName(int sound) {
  std::lock_guard<std::mutex> hold(soundTable.lock);
  const Sound* found = Find(sound);
  return found ? "snd:" + found->path : "-1";
}

namespace {

// The sound takes a slot of the table: its handle.
int TakeSlot(Sound sound) {
  std::lock_guard<std::mutex> hold(soundTable.lock);
  size_t slot = 0;
  while (slot < soundTable.sounds.size() && soundTable.sounds[slot].live) ++slot;
  if (slot == soundTable.sounds.size()) {
    if (slot >> kSlotBits) return -1;  // every slot holds a live sound
    soundTable.sounds.emplace_back();
  }
  Sound& taken = soundTable.sounds[slot];
  const int generation = taken.handle < 0 ? 0 : ((taken.handle >> kSlotBits) + 1) & kGenerationMask;
  sound.handle = generation << kSlotBits | static_cast<int>(slot);
  taken = std::move(sound);
  ++soundTable.live;
  return taken.handle;
}

}  // namespace

int LoadSound(const char* path, int buffers, int sharedHandle) {
  if (CallLogEnabled()) CallLine("LoadSound").Text(NarrowToUtf8(path)).Int(buffers).Int(sharedHandle);
  if (buffers < 1 || buffers > kMaxPlayBuffers) return -1;
  Sound sound;
  sound.samples = LoadSamples(path);
  if (!sound.samples) return -1;
  sound.source = path;
  sound.live = true;
  sound.path = NarrowToUtf8(path);
  return TakeSlot(std::move(sound));
}

int LoadSoundFromPath(const std::filesystem::path& path, int buffers) {
  const std::string shown = path.u8string();
  if (CallLogEnabled()) CallLine("LoadSoundFromPath").Text(shown).Int(buffers);
  if (buffers < 1 || buffers > kMaxPlayBuffers) return -1;
  Sound sound;
  sound.samples = LoadSamplesAt(path);
  if (!sound.samples) return -1;
  sound.nativeSource = path;
  sound.live = true;
  sound.path = shown;
  return TakeSlot(std::move(sound));
}

int LoadPreviewFromPath(const std::filesystem::path& path, int startMs, int lengthMs) {
  const std::string shown = path.u8string();
  if (CallLogEnabled()) CallLine("LoadPreviewFromPath").Text(shown).Int(startMs).Int(lengthMs);
  Sound sound;
  sound.samples = std::make_unique<Samples>(1);  // a frame of silence until the cut is there
  sound.live = true;
  sound.path = shown;
  const int handle = TakeSlot(std::move(sound));
  if (handle < 0) return -1;
  CutPreviewLater(handle, path, startMs, lengthMs);
  TakeCutPreviews();  // with the background work inline, the cut is there already
  return handle;
}

void TakeCutPreviews() {
  for (;;) {
    CutPreview cut;  // a cut whose sound went is freed with it, outside both locks
    if (!TakeCutPreview(cut)) return;
    if (!cut.samples) {
      const std::string name = cut.path.u8string();
      ReportProblemOnce(name.c_str(), "cannot load a preview of %s: %s", name.c_str(), cut.failure);
      continue;
    }
    std::unique_ptr<Samples> silence;  // freed after the lock
    std::lock_guard<std::mutex> hold(soundTable.lock);
    Sound* found = Find(cut.handle);
    if (found == nullptr) continue;  // released meanwhile: the cut goes with `cut`
    silence.swap(found->samples);
    found->samples = std::move(cut.samples);
    // Playing or not, it starts over from the span's start, its fade in.
    found->cursor = 0;
    found->startFrame = 0;
    found->startTime = CurrentHost().NowMilliseconds();
    found->samples->Follow(0, found->looping);
  }
}

int StartSound(int sound, int mode, int fromStart) {
  if (CallLogEnabled()) CallLine("StartSound").Word(SoundLogName(sound)).Int(mode).Int(fromStart);
  const bool looping = mode == kSoundLoop;
  int64_t from = 0;
  std::string source;
  std::filesystem::path nativeSource;
  {
    std::lock_guard<std::mutex> hold(soundTable.lock);
    Sound* found = Find(sound);
    if (found == nullptr) return -1;
    from = fromStart ? 0 : Position(*found);
    if (found->looping) from %= found->samples->frames;
    if (from >= found->samples->frames) from = 0;  // a finished sound starts over
    if (found->samples->Lost(from, looping)) {
      source = found->source;
      nativeSource = found->nativeSource;
    }
  }
  // Played once, a long sound freed what it had played: it is decoded again from its start,
  // and what the decoder has not reached yet sounds as silence, as at its load. The file is
  // opened outside the lock, which the mixer waits on.
  std::unique_ptr<Samples> again = !nativeSource.empty() ? LoadSamplesAt(nativeSource)
                                   : source.empty()        ? nullptr
                                                           : LoadSamples(source.c_str());
  std::lock_guard<std::mutex> hold(soundTable.lock);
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
  std::lock_guard<std::mutex> hold(soundTable.lock);
  Sound* found = Find(sound);
  if (found == nullptr) return -1;
  found->cursor = Position(*found);  // a later resume continues from here
  if (found->looping) found->cursor %= found->samples->frames;
  found->playing = false;
  return 0;
}

int IsSoundPlaying(int sound) {
  if (CallLogEnabled()) CallLine("IsSoundPlaying").Word(SoundLogName(sound));
  std::lock_guard<std::mutex> hold(soundTable.lock);
  const Sound* found = Find(sound);
  if (found == nullptr) return -1;
  // Without a device, this is where the game learns how far a sound has played, and so does
  // its decoder.
  if (found->playing) found->samples->Played(Position(*found));
  return IsPlaying(*found) ? 1 : 0;
}

int SetSoundVolume(int volume, int sound) {
  if (CallLogEnabled()) CallLine("SetSoundVolume").Int(volume).Word(SoundLogName(sound));
  std::lock_guard<std::mutex> hold(soundTable.lock);
  Sound* found = Find(sound);
  if (found == nullptr) return -1;
  found->gain = GainOf(volume);
  return 0;
}

void SoundsFollowTheClock(int now) {
  std::lock_guard<std::mutex> hold(soundTable.lock);
  for (Sound& sound : soundTable.sounds) {
    if (!sound.live || !sound.playing) continue;
    sound.startFrame = sound.cursor;
    sound.startTime = now;
  }
}

void SoundsFollowTheDevice(int now) {
  std::lock_guard<std::mutex> hold(soundTable.lock);
  for (Sound& sound : soundTable.sounds) {
    if (!sound.live || !sound.playing) continue;
    sound.cursor = ClockPosition(sound, now);
    if (sound.looping) sound.cursor %= sound.samples->frames;
    sound.samples->Follow(std::min(sound.cursor, sound.samples->frames), sound.looping);
  }
}

int ReleaseSound(int sound) {
  if (CallLogEnabled()) CallLine("ReleaseSound").Word(SoundLogName(sound));
  std::unique_ptr<Samples> released;  // freed, its decoder stopped, after the lock is let go
  {
    std::lock_guard<std::mutex> hold(soundTable.lock);
    Sound* found = Find(sound);
    if (found == nullptr) return -1;
    released.swap(found->samples);
    found->live = false;
    found->playing = false;
    found->path.clear();
    --soundTable.live;
  }
  ForgetPreview(sound);
  FreeAside(std::move(released));
  return 0;
}
