// Decoding Ogg Vorbis from a file layer stream into the mixer's format.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "archive/file_layer.h"

constexpr int kMaxSoundSeconds = 600;

// An Ogg Vorbis file read from a file layer stream as it is decoded. The file owns its stream:
// whichever thread holds the file is the one thread that reads the stream, and the stream is
// closed with the file.
class OggFile {
 public:
  OggFile();
  ~OggFile();
  OggFile(const OggFile&) = delete;
  OggFile& operator=(const OggFile&) = delete;
  // Takes the stream over, even when it fails, and opens it from its start; false when it is
  // not Ogg Vorbis. Called once per file.
  bool Open(StreamHandle stream);
  // The frames a file of one or two channels at kMixRate announces, which DecodeNext fills piece
  // by piece; -1 for a file that must be decoded whole (another rate, unknown or long length).
  int64_t PiecewiseFrames();
  // Decodes the next frames into out (room for `room` stereo frames): frames written, 0 at the
  // end, -1 for a broken stream.
  int64_t DecodeNext(int16_t* out, int64_t room);
  // Decodes the whole file to interleaved stereo 16-bit frames at kMixRate (mono is doubled,
  // other rates resampled); false for a broken stream, more than two channels or over ten
  // minutes.
  bool DecodeWhole(std::vector<int16_t>& frames);

 private:
  struct State;
  std::unique_ptr<State> state_;
};
