// The audio offset's calibration: a steady click with a flashing mark; the player taps along
// and the mean lateness of the taps is the offset for the settings file.
#pragma once

#include <vector>

constexpr int kCalibrationBeatFrames = 36;  // 100 beats a minute at 60 frames a second
constexpr int kCalibrationBeats = 32;       // the first four are only heard
constexpr int kCalibrationMinTaps = 8;

// The mean lateness in milliseconds of taps on frames `tapFrames` against beats on every
// kCalibrationBeatFrames-th frame from `firstBeat`, each tap against its nearest beat, rounded
// and held within the offset's range, kOffsetLimitMs either way. False when fewer than
// kCalibrationMinTaps taps were made.
bool CalibratedOffset(const std::vector<int>& tapFrames, int firstBeat, int& offsetMs);

// Runs the calibration on the selected host (the kit as the game starts it) and prints the
// result on stdout: 0, 1 when too few taps were made, -1 when the kit cannot be started.
int RunCalibration();
