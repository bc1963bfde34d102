// Chart files from any bytes, loaded by LoadChart through the file layer, then played: every
// frame of a play's spawning, judgement and flight, with keys taken from the input. The sprite
// sheets are left out and the drawing clipped to one pixel, so that the frames cost little.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "game_folder.h"
#include "play/chart.h"
#include "play/flight.h"
#include "play/judgement.h"
#include "shell/game.h"
#include "core/key_press.h"
#include "core/game_state.h"

namespace {

// The play runs through the first half minute at most, and stops 200 frames after the last row
// due in it (by then that row has been judged and has left the field).
constexpr int32_t kLastClock = 1200;

int32_t EndOfPlay() {
  int32_t end = kClockAtRest;
  for (int row = 0; row < kChartRows && gameState.play.chartTable.rowTime[row] != 0; ++row) {
    const int32_t time = gameState.play.chartTable.rowTime[row];
    if (time >= kClockAtRest && time <= kLastClock) end = std::max(end, time + 200);
  }
  return std::min(end, kLastClock);
}

}  // namespace

// Input: one byte of settings (bit 0: level 2; the rest seeds the keys), then the chart file.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzGameFolder folder;
  if (size < 1) return 0;
  ResetProgramState();
  SetClipRect(0, 0, 1, 1);  // the target discs are drawn every frame; a pixel of them is enough
  gameState.songSelection = {0, (data[0] & 1) ? 2 : 1};
  WriteFuzzFile("load/score_0.sco", data + 1, size - 1);
  gameState.scoreTally = {0, 0};
  if (LoadChart() != 0) std::abort();

  // Keys follow the chart's own bytes, so that presses land near rows as often as not.
  uint32_t keySeed = data[0] >> 1;
  const int32_t end = EndOfPlay();
  for (int32_t clock = kClockAtRest; clock < end; ++clock) {
    keySeed = keySeed * 1103515245u + 12345u;
    const uint8_t keys = size > 1 ? static_cast<uint8_t>(data[1 + (keySeed >> 8) % (size - 1)]) : 0;
    ReleaseAllHeadlessKeys();
    for (int k = 0; k < 8; ++k)
      if (keys & (1u << k)) SetHeadlessKey(kKeyTable[k].scanCode, true);
    SpawnDueRow();
    RunJudgementStep();
    MoveAndDrawNotes();
    ++gameState.play.playClock;
    if (gameState.play.spawnCursor < 0 || gameState.play.spawnCursor > kChartRows ||
        gameState.play.judgeCursor < 0 || gameState.play.judgeCursor > kChartRows ||
        gameState.scoreTally.pointsEarned > gameState.scoreTally.pointsPossible) {
      std::abort();
    }
  }
  return 0;
}
