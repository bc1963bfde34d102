// The header of a play's own key log: the chart it names (a library chart by its key, or a
// built-in song and level) and the state that carries over into a play from the session it was
// played in (the frame pacing and the clock, the hit effect, the last judgement, the play keys'
// press record), so that the log replays alone from the play's first frame.
#pragma once

#include <cstdint>
#include <string>

#include "core/game_state.h"

constexpr char kPlayChartMark[] = "# chart:";
constexpr char kPlayCarriedMark[] = "# carried:";
// The chart line's first word for a built-in song: no chart key is a single word like it.
constexpr char kPlayBuiltInWord[] = "built-in";

struct CarriedState {
  std::string chartKey;  // ChartKey of the library chart played; empty for a built-in song
  int32_t builtInSong = -1, builtInLevel = 0;  // the built-in song (0-4) and level (1-2) played
  int32_t clock = -1;    // the kit's clock at the play's first frame; -1: none given
  FramePacing pacing{};
  int32_t effectTimer = 0, lastJudgement = 0, pressedDirection = 0;
  KeyPressState playKeys{};
};

// The state as it stands now, the play of chartKey about to run its first frame at clock.
CarriedState CarriedStateNow(const std::string& chartKey, int32_t clock);
// The same for a play of a built-in song and level.
CarriedState BuiltInCarriedStateNow(int32_t song, int32_t level, int32_t clock);
// The two header lines, each ending in a line end.
std::string CarriedStateLines(const CarriedState& state);
// Reads those lines from a key script: false with *error for lines that cannot be read; *named
// tells whether the script names a chart at all.
bool ReadCarriedState(const std::string& script, CarriedState* state, bool* named, std::string* error);
// The game's state takes the carried values (not the clock, which is the host's). A script that
// names its chart without a carried line carries the state of a game just started.
void ApplyCarriedState(const CarriedState& state);
