/*
 * Converts the decoder's sample count to game frames of 735 samples, rounding up: 736 samples make
 * 2.
 */
#include "library/music_length.h"

#include "platform/sound_decoder.h"

namespace {

constexpr int64_t kMixFramesPerFrame = 44100 / 60;

}  // namespace

int64_t MeasureMusicFrames(const std::filesystem::path& path) {
  const int64_t samples = PlayerSoundFrames(path);
  if (samples <= 0) return -1;
  return (samples + kMixFramesPerFrame - 1) / kMixFramesPerFrame;
}
