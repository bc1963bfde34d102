// Decoding Ogg Vorbis from a file layer stream.
#pragma once

#include <cstdint>
#include <memory>

#include "archive/file_layer.h"
#include "platform/sound_source.h"

// An Ogg Vorbis file read from a file layer stream as it is decoded. The file owns its stream:
// whichever thread holds the file is the one thread that reads the stream, and the stream is
// closed with the file.
class OggFile final : public SoundSource {
 public:
  OggFile();
  ~OggFile() override;
  OggFile(const OggFile&) = delete;
  OggFile& operator=(const OggFile&) = delete;
  // Takes the stream over, even when it fails, and opens it from its start; false when it is
  // not Ogg Vorbis of one or two channels at a rate from 1000 to 192000. Called once per file.
  bool Open(StreamHandle stream);
  long Rate() const override;
  // The frames the file announces; -1 when it announces none.
  int64_t Frames() const override;
  // Every link of a chained file must share the first one's format.
  int64_t DecodeNext(int16_t* out, int64_t room) override;

 private:
  struct State;
  std::unique_ptr<State> state_;
};
