// Turns a song's notes into mastered stereo sound.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "score.h"

namespace music {

struct Stereo {
  std::vector<float> left, right;
};

// The whole song: its sections in form order, with the ending's reverb allowed to ring out.
Stereo RenderSong(const Song& song);
// A seamless loop of the given sections: its end flows into its start, sample for sample.
Stereo RenderLoop(const Song& song, const std::vector<int>& sections);
// Every file gets the same loudness and peaks below this level (about -1.8 dBFS).
constexpr float kPeakCeiling = 0.81f;
constexpr float kTargetRmsDb = -17.0f;
// Brings [from, to) of the sound to kTargetRmsDb and limits the peaks of the whole buffer below
// kPeakCeiling.
void Master(Stereo* sound, size_t from, size_t to);
// RMS of both channels in dBFS.
double RmsDb(const Stereo& sound);

}  // namespace music
