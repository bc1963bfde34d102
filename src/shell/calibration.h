// The audio offset's calibration: a steady click with a flashing mark; the player taps along
// and the mean lateness of the taps is the offset for the settings file.
#pragma once

#include <vector>

#include "shell/settings_writer.h"

constexpr int kCalibrationBeatFrames = 36;  // 100 beats a minute at 60 frames a second
constexpr int kCalibrationBeats = 32;       // the first four are only heard
constexpr int kCalibrationMinTaps = 8;

// The mean lateness in milliseconds of taps on frames `tapFrames` against beats on every
// kCalibrationBeatFrames-th frame from `firstBeat`, each tap against its nearest beat, rounded
// and held within the offset's range, kOffsetLimitMs either way. False when fewer than
// kCalibrationMinTaps taps were made.
bool CalibratedOffset(const std::vector<int>& tapFrames, int firstBeat, int& offsetMs);

// Runs the calibration on the selected host (the kit as the game starts it) and prints the
// result on stdout. After the first step its window shows the answer and waits for ENTER before
// the second begins; the first answer stands when the second is not finished. With toSave, the
// window then asks whether the offsets found go into lumaroc.ini: toSave gets them on a yes.
// 0, 1 when too few taps were made in the first step, -1 when the kit cannot be started.
int RunCalibration(std::vector<SettingValue>* toSave = nullptr);
