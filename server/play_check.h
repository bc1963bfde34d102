// A submitted play checked by replaying its key log through the game's own frames on the
// headless host, as lumaroc-sim does: only what the replay reaches counts.
#pragma once

#include <string>

#include "content_facts.h"
#include "submission.h"

// The rules versions this checker replays under: only the game's own today.
bool RulesVersionKnown(int rules);

struct CheckLimits {
  int cpuMilliseconds = 2000;  // per play
  int menuFrames = 36000;      // frames a key log may spend outside its play, before and after
  bool output = false;         // the replay needs the game's state, not its pictures or sound
};

struct CheckedPlay {
  bool accepted = false;
  std::string refusal;  // why not, in a few words, when not accepted
  int song = -1;
  int level = 0;
  int great = 0, good = 0, miss = 0;
  int points = 0, possible = 0, grade = 0;
  // Every press on its row's frame: a spread no person has. Marked, not refused.
  bool exact = false;
  std::string timingCsv;  // every judged row, as lumaroc-sim --timing writes it
  int framesRun = 0;
};

// Replays `keyLog` in `scratchFolder`, a game folder holding the content of `facts` and a data/
// folder of its own (its record file is reset for each play), up to the result of play number
// `playIndex`. The caller has checked the signature and that the rules version is known.
CheckedPlay CheckPlay(const std::string& scratchFolder, const ContentFacts& facts,
                      const std::string& keyLog, int playIndex, int rules,
                      const CheckLimits& limits);

// Replays a library play's own key log in `scratchFolder` (as above) over a songs folder made
// there for the chart sent, its music silence of the sent length. The key log must name that
// chart; its music must end where the sent length ends it.
CheckedPlay CheckLibraryPlay(const std::string& scratchFolder, const SentLibraryChart& chart,
                             const std::string& keyLog, int rules, const CheckLimits& limits);

// The rules version a key log names on its "# rules: N" line; 0 when it names none.
int KeyLogRulesVersion(const std::string& keyLog);
