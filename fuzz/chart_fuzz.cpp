// Chart files from any bytes, loaded by LoadChart through the file layer, then played: every
// frame of a play's spawning, judgement and flight, with keys taken from the input. The sprite
// sheets are left out, so that the frames cost no drawing.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "game_folder.h"
#include "play/chart.h"
#include "play/flight.h"
#include "play/judgement.h"
#include "shell/game.h"
#include "shell/key_press.h"
#include "shell/shared_state.h"

// Past the last time a row spawned in the first half minute can still be judged or fly.
constexpr int32_t kLastClock = 1200;

// Input: one byte of settings (bit 0: level 2; the rest seeds the keys), then the chart file.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzGameFolder folder;
  if (size < 1) return 0;
  ResetProgramState();
  songSelection = {0, (data[0] & 1) ? 2 : 1};
  WriteFuzzFile("load/score_0.sco", data + 1, size - 1);
  scoreTally = {0, 0};
  if (LoadChart() != 0) std::abort();

  // Keys follow the chart's own bytes, so that presses land near rows as often as not.
  uint32_t keySeed = data[0] >> 1;
  for (int32_t clock = kClockAtRest; clock < kLastClock; ++clock) {
    keySeed = keySeed * 1103515245u + 12345u;
    const uint8_t keys = size > 1 ? static_cast<uint8_t>(data[1 + (keySeed >> 8) % (size - 1)]) : 0;
    ReleaseAllHeadlessKeys();
    for (int k = 0; k < 8; ++k)
      if (keys & (1u << k)) SetHeadlessKey(keyScanCodes[k], true);
    SpawnDueRow();
    RunJudgementStep();
    MoveAndDrawNotes();
    ++playState.playClock;
    if (playState.spawnCursor < 0 || playState.spawnCursor > kChartRows ||
        playState.judgeCursor < 0 || playState.judgeCursor > kChartRows ||
        scoreTally.pointsEarned > scoreTally.pointsPossible) {
      std::abort();
    }
  }
  return 0;
}
