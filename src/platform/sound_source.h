// A sound file's decoder, read piece by piece: the Ogg Vorbis and MP3 files, and the resampler
// that brings either to the mixer's rate.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <vector>

// Songs up to 15 minutes play; a longer sound is refused.
constexpr int kMaxSoundSeconds = 900;

// Whichever thread holds a source is the one thread that reads it.
class SoundSource {
 public:
  virtual ~SoundSource() = default;
  // The source's frames a second.
  virtual long Rate() const = 0;
  // The frames the file holds by its headers or its scan; -1 where it does not tell.
  virtual int64_t Frames() const = 0;
  // Decodes the next frames into out as interleaved stereo 16-bit frames at Rate() (mono is
  // doubled), at most `room`: frames written, 0 at the end, -1 for a broken stream.
  virtual int64_t DecodeNext(int16_t* out, int64_t room) = 0;
};

// The sound file at the kit's narrow path, opened by its kind (an .mp3 name is MP3, any other
// Ogg Vorbis) and brought to the mixer's rate; null, and the reason, when it cannot be.
std::unique_ptr<SoundSource> OpenSoundSource(const char* path, const char*& failure);
// The same for a file of the player's by its path as the system names it, never through the
// archives or the kit's code page.
std::unique_ptr<SoundSource> OpenSoundSource(const std::filesystem::path& path, const char*& failure);
// Decodes the rest of a source onto frames, up to `most` frames in all; false for a broken
// stream.
bool DecodeWhole(SoundSource& source, int64_t most, std::vector<int16_t>& frames);
// The frames (mixer samples) a sound holds: its headers' count (an MP3's from its frame scan at
// open), or all of it decoded where they tell none; -1 for a source that cannot be decoded.
int64_t MusicSamplesOf(std::unique_ptr<SoundSource> music);
