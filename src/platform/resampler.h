// Bringing a sound at another rate to the mixer's 44100 Hz, as it is decoded.
#pragma once

#include <memory>
#include <vector>

#include "platform/sound_source.h"

// A band-limited (windowed sinc) resampler over a source at any other rate: each output frame
// is the source's signal at that instant, filtered below the lower of the two rates' Nyquist
// frequencies. Output frame i is the source's instant i * rate / 44100; the sound lasts
// floor(source frames * 44100 / rate) frames (a source announcing more than the longest sound,
// one frame more than the longest).
class Resampler final : public SoundSource {
 public:
  explicit Resampler(std::unique_ptr<SoundSource> source);
  long Rate() const override;
  int64_t Frames() const override;
  int64_t DecodeNext(int16_t* out, int64_t room) override;

 private:
  // Reads the source until it holds the frame `last`, or ends; false for a broken stream.
  bool Fill(int64_t last);

  std::unique_ptr<SoundSource> source_;
  const long rate_;
  const double step_;     // the kernel's argument for one source frame, in zero crossings
  const double gain_;     // the kernel's scale where the output's rate is the lower
  const int64_t reach_;   // source frames each side of an instant that the kernel covers
  std::vector<float> held_;   // stereo source frames from heldFrom_ on
  int64_t heldFrom_ = 0;
  int64_t sourceEnd_ = -1;    // the source's frame count once it has ended
  int64_t next_ = 0;          // the next output frame
};
