#include "play/hit_timing.h"

#include "core/frame_pacing.h"
#include "core/game_state.h"
#include "platform/host.h"

namespace {

constexpr double kClockSpan = 2147483648.0;  // the kit's clock is 31 bits

// a - b on the 31-bit clock, taken the short way round.
double ClockDifference(double a, double b) {
  double d = a - b;
  while (d >= kClockSpan / 2) d -= kClockSpan;
  while (d < -kClockSpan / 2) d += kClockSpan;
  return d;
}

HitTiming* NextHit(int row) {
  PlayTiming& t = gameState.play.timing;
  if (t.count >= kLibraryChartRows) return nullptr;  // a row judged twice could not fill it, but stay inside
  HitTiming& hit = t.hits[t.count++];
  hit = {};
  hit.row = row;
  hit.rowTime = gameState.play.chartTable.rowTime[row];
  hit.pressFrame = gameState.play.playClock;
  return &hit;
}

}  // namespace

void StartPlayTiming() {
  PlayTiming& t = gameState.play.timing;
  t.count = 0;
  t.wholeFrames = false;
  t.offsetMs = gameState.settings.offsetMs;
  t.song = gameState.songSelection.songIndex;
  t.level = gameState.songSelection.level;
}

void NoteHit(int row, Judgement judgement) {
  HitTiming* hit = NextHit(row);
  if (hit == nullptr) return;
  const PlayState& p = gameState.play;
  hit->judgement = judgement;
  hit->frames = hit->pressFrame - hit->rowTime;
  // The row's frame is due as many frames from this one as the clocks are apart; the schedule
  // counts no time away from an inactive window, as the kit's clock does not.
  const double rowDue = static_cast<double>(FrameDueTime()) - hit->frames * kFrameMs;
  hit->rowDueAt = rowDue;
  hit->pressedAt = -1;
  const int key = p.pressedDirection;
  const int scanCode = key >= 0 && key < kGameKeyCount ? gameState.settings.playKeys[key] : -1;
  double pressed = 0;
  if (scanCode >= 0 && CurrentHost().KeyPressTime(scanCode, pressed)) {
    hit->milliseconds = ClockDifference(pressed, rowDue);
    hit->pressedAt = pressed;
  } else {
    hit->milliseconds = hit->frames * kFrameMs;
    gameState.play.timing.wholeFrames = true;
  }
}

void NoteMiss(int row) {
  HitTiming* hit = NextHit(row);
  if (hit != nullptr) hit->judgement = JudgementMiss;
}
