// Decoding Ogg Vorbis from a file layer stream into the mixer's format.
#pragma once

#include <cstdint>
#include <vector>

#include "archive/file_layer.h"

constexpr int kMaxSoundSeconds = 600;

// Decodes a whole stream to interleaved stereo 16-bit frames at kMixRate (mono is doubled, other
// rates resampled); false for a broken stream, more than two channels or over ten minutes.
bool DecodeOggStream(StreamHandle stream, std::vector<int16_t>& frames);
