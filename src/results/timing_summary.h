// What the result screen's timing panel says of a play: the histogram of its hits by frames, the
// mean, median and spread of their milliseconds, and the audio offset that would centre them.
#pragma once

#include "core/game_state.h"

constexpr int kHistogramReach = 15;  // frames either side of 0
constexpr int kHistogramBins = 2 * kHistogramReach + 1;

struct TimingSummary {
  int great[kHistogramBins];  // hits by frames + kHistogramReach
  int good[kHistogramBins];
  int hits;                   // Great and Good
  int misses;
  double meanMs;
  double medianMs;
  double spreadMs;            // standard deviation
  // The median is a frame or more from zero: the offset that brings it there, given the one the
  // play was made with, within the setting's range.
  bool suggestsOffset;
  int suggestedOffsetMs;
};

TimingSummary SummarizeTiming(const PlayTiming& timing);
