#include "play/judgement.h"

#include "platform/kit.h"
#include "play/chart.h"
#include "core/shared_state.h"

KeyPressState playKeys;

namespace {

constexpr int kSearchTimes = 15;  // rows due up to this many frames either side of the clock
constexpr int32_t kMissNear = 7;
constexpr int32_t kMissFar = 473;
constexpr int kEffectFrames = 5;
constexpr int32_t kRowPoints = 500;
constexpr int32_t kGreatPoints = 500;
constexpr int32_t kGoodPoints = 301;

struct Point {
  int x, y;
};
// Targets by direction modulo 4: up, down, left, right.
constexpr Point kTargets[4] = {{240, 50}, {240, 430}, {50, 240}, {430, 240}};

bool InTable(int row) { return row >= 0 && row < kChartRows; }

int Abs(int value) { return value < 0 ? -value : value; }

// Whether pressedDirection is one of the row's lane codes; level 1 compares directions modulo 4.
bool PressedIsLane(int row) {
  for (int slot = 0; slot < 2; ++slot) {
    const int lane = chartTable.laneCodes[row][slot];
    if (lane < 0) continue;
    if (playState.playLevel == 2 && lane == playState.pressedDirection) return true;
    if (playState.playLevel == 1 && lane % 4 == playState.pressedDirection) return true;
  }
  return false;
}

Judgement Judge(int row, Judgement judgement) {
  chartTable.posX[row] = kOffField;
  chartTable.posY[row] = kOffField;
  chartTable.rowTime[row] = kJudgedRowTime;
  scoreTally.pointsPossible += kRowPoints;
  ++playState.judgeCursor;
  if (judgement == JudgementGreat)
    ++playState.greatCount;
  else
    ++playState.goodCount;
  return judgement;
}

// The row due latest first, among rows of one time by increasing index; the first row the
// pressed keys fit is judged.
Judgement SearchHit() {
  const int level = playState.playLevel;
  const int great = level == 1 || level == 2 ? kGreatWindow[level] : -1;
  const int good = level == 1 || level == 2 ? kGoodWindow[level] : -1;
  for (int i = -kSearchTimes; i <= kSearchTimes; ++i) {
    for (int j = -kSearchRows; j <= kSearchRows; ++j) {
      const int row = playState.judgeCursor + j;
      if (!InTable(row)) continue;
      if (chartTable.rowTime[row] != playState.playClock - i) continue;
      const int d = chartTable.rowTime[row] - playState.playClock;
      if (Abs(d) <= great) {
        if (MatchPressedDirection(row) && PressedIsLane(row)) return Judge(row, JudgementGreat);
      } else if (Abs(d) <= good) {
        if (MatchPressedDirection(row) && PressedIsLane(row)) return Judge(row, JudgementGood);
      }
    }
  }
  return JudgementNone;
}

// A row whose notes have flown 43 pixels past their target is missed; it flies on.
void CountMiss() {
  for (int row = playState.judgeCursor - kSearchRows; row < playState.judgeCursor + kSearchRows;
       ++row) {
    if (!InTable(row)) continue;
    const int x = chartTable.posX[row];
    const int y = chartTable.posY[row];
    if (x == kMissFar || x == kMissNear || y == kMissFar || y == kMissNear) {
      ++playState.missCount;
      ++playState.judgeCursor;
      scoreTally.pointsPossible += kRowPoints;
      return;
    }
  }
}

void DrawEffect(int cell) {
  const Point target = kTargets[playState.pressedDirection % 4];
  DrawImageRotated(target.x, target.y, 1.0, kSpriteAngle, holeCells[cell], 1, 0);
}

void DrawTargetDiscs() {
  // Left, right, up, down: the black rims first, then the white centres.
  constexpr Point discs[4] = {kTargets[2], kTargets[3], kTargets[0], kTargets[1]};
  for (const Point& p : discs) DrawCircleShape(p.x, p.y, 21, colorBlack, 1, 1);
  for (const Point& p : discs) DrawCircleShape(p.x, p.y, 11, colorWhite, 1, 1);
}

}  // namespace

bool MatchPressedDirection(int row) {
  const int a = chartTable.flightCodes[row][0];
  const int b = chartTable.flightCodes[row][1];
  const uint32_t pressed = playKeys.pressedBits;
  if (playState.playLevel == 2) {
    for (int n = 0; n < 8; ++n) {
      if ((pressed & (1u << n)) && (a == n || b == n)) {
        playState.pressedDirection = n;
        return true;
      }
    }
  } else if (playState.playLevel == 1) {
    for (int n = 0; n < 4; ++n) {
      if ((pressed & (1u << n)) && (a == n || b == n || a == n + 4 || b == n + 4)) {
        playState.pressedDirection = n;
        return true;
      }
    }
  }
  return false;
}

Judgement JudgeNotes() {
  UpdateKeyPressState(playKeys);
  if (playKeys.pressedBits != 0) {
    const Judgement hit = SearchHit();
    if (hit != JudgementNone) return hit;
  }
  CountMiss();
  return JudgementNone;
}

void DrawGreatEffect() {
  const bool secondKeySet = playState.playLevel == 2 && playState.pressedDirection >= 4;
  DrawEffect(secondKeySet ? 2 : 1);
}

void DrawGoodEffect() { DrawEffect(0); }

void RunJudgementStep() {
  if (playState.effectTimer == 0) playState.lastJudgement = JudgeNotes();
  if (playState.lastJudgement != JudgementNone && playState.effectTimer == 0)
    playState.effectTimer = kEffectFrames;
  if (playState.lastJudgement == JudgementGreat) {
    DrawGreatEffect();
    if (playState.effectTimer == kEffectFrames) scoreTally.pointsEarned += kGreatPoints;
    --playState.effectTimer;
  }
  if (playState.lastJudgement == JudgementGood) {
    DrawGoodEffect();
    if (playState.effectTimer == kEffectFrames) scoreTally.pointsEarned += kGoodPoints;
    --playState.effectTimer;
  }
  DrawTargetDiscs();
}
