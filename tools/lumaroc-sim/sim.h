// The game, headless: runs the real frame loop and scenes on the headless host in a game folder,
// with keys from a script (and the autoplay), and records traces, call logs and frames.
#pragma once

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "core/game_state.h"
#include "timing_report.h"

struct SimOptions {
  std::string dir;        // working directory of the run; empty: the current one
  std::string keysFile;   // key script file; empty: none
  std::string keysText;   // key script text, used when keysFile is empty
  bool autoplay = false;
  bool output = true;     // false: the kit draws nothing and decodes no long sound
  // The game keys (KeyBit values) to hold in each frame besides the script's, asked before the
  // frame runs (a MenuDriver's, say).
  std::function<uint32_t(int frame)> gameKeys;
  int frames = -1;        // stop after this many frames; -1: see RunSim
  std::string traceFile;  // JSON object a line after each presented frame
  std::string callsFile;  // every kit call
  std::vector<std::pair<int, std::string>> captures;  // frame, PNG path (not relative to dir)
  bool log = false;       // the kit's log to standard error
  // The player's songs folders (not relative to dir): the library of the run, its databases in
  // dir's data/. A key script that names a library chart starts at that play's first frame
  // (one that names a built-in song and level does too, without songs folders).
  std::vector<std::string> songs;
  // Above 0, the library's music is silence of this many frames, its files never read (a
  // checker that has a play's chart and the length of its music, never the music itself).
  int64_t libraryMusicFrames = 0;
  // Called after each presented frame with its number (tests inspect the game's state here).
  std::function<void(int frame)> afterFrame;
};

// A library play of the run, as its result's first frame graded it.
struct LibraryPlayResult {
  std::string chart;  // its ChartKey
  int greats = 0, goods = 0, misses = 0;
  int points = 0, grade = 0;
};

struct SimResult {
  bool ok = false;        // false: the options could not be used (see error)
  std::string error;
  int exitCode = 0;       // the game's own
  int framesRun = 0;
  GameScene finalScene = SceneTitle;
  RecordTable records{};
  std::vector<TimedPlay> plays;  // every play of the run, each row as it was judged
  std::vector<LibraryPlayResult> libraryPlays;
};

// Without a frame limit the run ends at the first song select frame after the key script's last
// event (and after at most kSimFrameCap frames).
constexpr int kSimFrameCap = 1000000;
SimResult RunSim(const SimOptions& options);

// The final JSON line of lumaroc-sim.
std::string SimResultJson(const SimResult& result);
