#include "autoplay.h"

#include "core/game_keys.h"
#include "core/player_settings.h"
#include "core/game_state.h"
#include "platform/headless_host.h"
#include "play/chart.h"
#include "play/judgement.h"

namespace {

// The direction a key must give for a row to be judged: a flight code the key matches and a lane
// code it is; -1 when no key can judge the row.
int DirectionFor(int row, int level) {
  const ChartTable& chart = gameState.play.chartTable;
  for (int slot = 0; slot < 2; ++slot) {
    const int code = chart.flightCodes[row][slot];
    if (code < 0 || code > 7) continue;
    const int direction = level == 1 ? code % 4 : code;
    for (int lane : chart.laneCodes[row]) {
      if (lane < 0) continue;
      if ((level == 1 ? lane % 4 : lane) == direction) return direction;
    }
  }
  return -1;
}

}  // namespace

// Everything the autoplay needs is in the play's state at the start of the frame, so there is
// nothing of its own to forget.
void ResetAutoplay() {}

uint32_t AutoplayKeys() {
  const PlayState& p = gameState.play;
  // The first frame of a play loads the chart inside the frame, after this is asked; no row is
  // due that early anyway. In the frames of a hit effect the keys are not looked at.
  if (p.playClock == kClockAtRest || p.effectTimer != 0) return 0;
  const int level = p.playLevel;
  if (level != 1 && level != 2) return 0;

  // Within the rows the judgement searches, the row due latest, at this frame's clock or up to
  // its Great window earlier (a row whose own frame fell in a hit effect).
  const int clock = p.playClock;
  int best = -1;
  for (int row = p.judgeCursor - kSearchRows; row <= p.judgeCursor + kSearchRows; ++row) {
    if (row < 0 || row >= p.spawnCursor) continue;
    const int32_t time = p.chartTable.rowTime[row];
    if (time > clock || time < clock - kGreatWindow[level]) continue;
    if (DirectionFor(row, level) < 0) continue;
    if (best < 0 || time > p.chartTable.rowTime[best]) best = row;
  }
  if (best < 0) return 0;

  // A key counts only when the last update saw it released; otherwise let it go this frame.
  const int direction = DirectionFor(best, level);
  return gameState.playKeys.armed[direction] ? 1u << direction : 0;
}

void HoldGameKeys(uint32_t bits) {
  const int* codes =
      gameState.currentScene == ScenePlay ? gameState.settings.playKeys : gameState.settings.menuKeys;
  for (int k = 0; k < kGameKeyCount; ++k)
    if (bits & kKeyTable[k].bit) SetHeadlessKey(codes[k], true);
}
