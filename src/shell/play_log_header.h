// The header of a library play's own key log: the chart it names and the state that carries
// over into a play from the session it was played in (the frame pacing and the clock, the hit
// effect, the last judgement, the play keys' press record), so that the log replays alone from
// the play's first frame.
#pragma once

#include <cstdint>
#include <string>

#include "core/game_state.h"

constexpr char kPlayChartMark[] = "# chart:";
constexpr char kPlayCarriedMark[] = "# carried:";

struct CarriedState {
  std::string chartKey;  // ChartKey of the chart played
  int32_t clock = -1;    // the kit's clock at the play's first frame; -1: none given
  FramePacing pacing{};
  int32_t effectTimer = 0, lastJudgement = 0, pressedDirection = 0;
  KeyPressState playKeys{};
};

// The state as it stands now, the play of chartKey about to run its first frame at clock.
CarriedState CarriedStateNow(const std::string& chartKey, int32_t clock);
// The two header lines, each ending in a line end.
std::string CarriedStateLines(const CarriedState& state);
// Reads those lines from a key script: false with *error for lines that cannot be read; *named
// tells whether the script names a chart at all.
bool ReadCarriedState(const std::string& script, CarriedState* state, bool* named, std::string* error);
// The game's state takes the carried values (not the clock, which is the host's). A script that
// names its chart without a carried line carries the state of a game just started.
void ApplyCarriedState(const CarriedState& state);
