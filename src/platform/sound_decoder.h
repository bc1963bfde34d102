// Sound files decoded into samples: a short one whole at its open, a long one its start, with
// the rest decoded on a thread of its own as playback leaves room.
#pragma once

#include <filesystem>
#include <memory>
#include <vector>

#include "platform/sound_samples.h"

// A sound file opened and the start of its sound decoded; no samples, and the reason, when it
// cannot be.
struct OpenedSound {
  std::unique_ptr<Samples> samples;
  const char* failure = nullptr;
};
OpenedSound OpenSound(const char* path);
// The same for a file of the player's by its path as the system names it.
OpenedSound OpenSoundAt(const std::filesystem::path& path);
// Interleaved stereo frames at the mixer's rate held as a sound decoded whole; null when no
// memory is left for them.
std::unique_ptr<Samples> WholeSamples(const std::vector<int16_t>& frames);
// Off, a long sound opened from now on is its length alone, never decoded: for a run on a host
// with no audio device whose sounds nobody hears (a replay of the game's state). On at start.
void SetLongSoundsDecoded(bool on);
// Above 0, every file of the player's opened by its system path is silence of this many mixer
// frames, the file never read: a replay of a library play whose music is known by its length
// alone (a score server's). 0 at start.
void SetPlayerSoundsSilent(int64_t frames);
// The mixer frames a file of the player's holds as OpenSoundAt plays it (MusicSamplesOf, or the
// silence's length while player sounds are silent); -1 when it cannot be decoded.
int64_t PlayerSoundFrames(const std::filesystem::path& path);

// Decodes the rest of a long sound on a thread of its own; nothing for one decoded whole. With
// the background work inline, or no thread to spare, the game's frames decode it instead, by
// DecodeBlockHere.
void StartDecoder(Samples& samples);
// The next block of a long sound not decoded on a thread, as far as playback leaves room.
void DecodeBlockHere(Samples& samples);
