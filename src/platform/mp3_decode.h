// Decoding MP3 (MPEG audio layers 1 to 3) from a file layer stream, with libmpg123.
#pragma once

#include <cstdint>
#include <memory>

#include "archive/file_layer.h"
#include "platform/sound_source.h"

// An MP3 file read from a file layer stream, which it owns as OggFile does. Its length comes
// from a scan of every frame at the open, and its encoder delay and padding from its LAME/Xing
// header, so that it decodes to exactly the samples that were encoded.
class Mp3File final : public SoundSource {
 public:
  Mp3File();
  ~Mp3File() override;
  Mp3File(const Mp3File&) = delete;
  Mp3File& operator=(const Mp3File&) = delete;
  // Takes the stream over, even when it fails, and opens and scans it from its start; nullptr,
  // or why it cannot be played (not MP3, cut short of what its header announces, no sound,
  // over kMaxSoundSeconds). Called once per file.
  const char* Open(StreamHandle stream);
  long Rate() const override;
  int64_t Frames() const override;  // from the scan: exact
  int64_t DecodeNext(int16_t* out, int64_t room) override;

 private:
  struct State;
  std::unique_ptr<State> state_;
};
