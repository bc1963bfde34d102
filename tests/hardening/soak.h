// Many plays in one run of the game: every song and level in turn, played by the autoplay, with
// the memory in use and the kit's live images and sounds measured after each play.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

struct SoakSample {
  int play;           // 1 for the first play
  size_t heapBytes;   // bytes the allocator has handed out and not taken back
  size_t rssBytes;    // resident set size of the process
  int liveImages;
  int liveSounds;
};

struct SoakRun {
  int exitCode = -1;
  std::vector<SoakSample> samples;  // one after each play, taken back in the song select
  double seconds = 0;               // wall-clock time of the whole run
};

// Runs the game in dir (which holds its content) for `plays` plays: song p mod 5 at level
// 1 + (p / 5) mod 2, then the result, then back to the song select.
SoakRun RunSoak(const std::string& dir, int plays);
