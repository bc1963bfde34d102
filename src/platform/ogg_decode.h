// Decoding Ogg Vorbis from a file layer stream into the mixer's format.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "archive/file_layer.h"

constexpr int kMaxSoundSeconds = 600;

// Decodes a whole stream to interleaved stereo 16-bit frames at kMixRate (mono is doubled, other
// rates resampled); false for a broken stream, more than two channels or over ten minutes.
bool DecodeOggStream(StreamHandle stream, std::vector<int16_t>& frames);

// An Ogg Vorbis file read whole into memory, so that it can be decoded on another thread than
// the one that read it.
class OggFile {
 public:
  OggFile();
  ~OggFile();
  OggFile(const OggFile&) = delete;
  OggFile& operator=(const OggFile&) = delete;
  // Reads the stream from its start and opens it; false when it is not Ogg Vorbis.
  bool Open(StreamHandle stream);
  // The frames a file of one or two channels at kMixRate announces, which DecodeNext fills piece
  // by piece; -1 for a file that must be decoded whole (another rate, unknown or long length).
  int64_t PiecewiseFrames();
  // Decodes the next frames into out (room for `room` stereo frames): frames written, 0 at the
  // end, -1 for a broken stream.
  int64_t DecodeNext(int16_t* out, int64_t room);
  // DecodeOggStream's whole decode of the opened file.
  bool DecodeWhole(std::vector<int16_t>& frames);

 private:
  struct State;
  std::unique_ptr<State> state_;
};
