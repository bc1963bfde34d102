#include "play/judgement.h"

#include "core/player_settings.h"
#include "platform/kit.h"
#include "play/chart.h"
#include "play/hit_timing.h"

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

bool InTable(int row) { return row >= 0 && row < gameState.play.chartRows; }

int Abs(int value) { return value < 0 ? -value : value; }

// Whether a key pressed this frame is a direction of the row's notes; sets pressedDirection.
bool MatchPressedDirection(int row) {
  PlayState& p = gameState.play;
  const int a = p.chartTable.flightCodes[row][0];
  const int b = p.chartTable.flightCodes[row][1];
  const uint32_t pressed = gameState.playKeys.pressedBits;
  if (p.playLevel == 2) {
    for (int n = 0; n < 8; ++n) {
      if ((pressed & (1u << n)) && (a == n || b == n)) {
        p.pressedDirection = n;
        return true;
      }
    }
  } else if (p.playLevel == 1) {
    for (int n = 0; n < 4; ++n) {
      if ((pressed & (1u << n)) && (a == n || b == n || a == n + 4 || b == n + 4)) {
        p.pressedDirection = n;
        return true;
      }
    }
  }
  return false;
}

// Whether pressedDirection is one of the row's lane codes; level 1 compares directions modulo 4.
bool PressedIsLane(int row) {
  const PlayState& p = gameState.play;
  for (int slot = 0; slot < 2; ++slot) {
    const int lane = p.chartTable.laneCodes[row][slot];
    if (lane < 0) continue;
    if (p.playLevel == 2 && lane == p.pressedDirection) return true;
    if (p.playLevel == 1 && lane % 4 == p.pressedDirection) return true;
  }
  return false;
}

Judgement Judge(int row, Judgement judgement) {
  PlayState& p = gameState.play;
  NoteHit(row, judgement);
  p.chartTable.posX[row] = kOffField;
  p.chartTable.posY[row] = kOffField;
  p.chartTable.rowTime[row] = kJudgedRowTime;
  gameState.scoreTally.pointsPossible += kRowPoints;
  ++p.judgeCursor;
  if (judgement == JudgementGreat)
    ++p.greatCount;
  else
    ++p.goodCount;
  return judgement;
}

// The row due latest first, among rows of one time by increasing index; the first row the
// pressed keys fit is judged.
Judgement SearchHit() {
  const PlayState& p = gameState.play;
  const int level = p.playLevel;
  const int great = level == 1 || level == 2 ? kGreatWindow[level] : -1;
  const int good = level == 1 || level == 2 ? kGoodWindow[level] : -1;
  for (int i = -kSearchTimes; i <= kSearchTimes; ++i) {
    for (int j = -kSearchRows; j <= kSearchRows; ++j) {
      const int row = p.judgeCursor + j;
      if (!InTable(row)) continue;
      if (p.chartTable.rowTime[row] != p.playClock - i) continue;
      const int d = p.chartTable.rowTime[row] - p.playClock;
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
  PlayState& p = gameState.play;
  for (int row = p.judgeCursor - kSearchRows; row < p.judgeCursor + kSearchRows; ++row) {
    if (!InTable(row)) continue;
    const int x = p.chartTable.posX[row];
    const int y = p.chartTable.posY[row];
    if (x == kMissFar || x == kMissNear || y == kMissFar || y == kMissNear) {
      NoteMiss(row);
      ++p.missCount;
      ++p.judgeCursor;
      gameState.scoreTally.pointsPossible += kRowPoints;
      return;
    }
  }
}

// The hit effect at the target of pressedDirection, a cell of "load/hole.png".
void DrawEffect(int cell) {
  const PlayState& p = gameState.play;
  const Point target = kTargets[p.pressedDirection % 4];
  DrawImageRotated(target.x, target.y, 1.0, kSpriteAngle, p.holeCells[cell], 1, 0);
}

void DrawGreatEffect() {
  const PlayState& p = gameState.play;
  const bool secondKeySet = p.playLevel == 2 && p.pressedDirection >= 4;
  DrawEffect(secondKeySet ? 2 : 1);
}

void DrawGoodEffect() { DrawEffect(0); }

void DrawTargetDiscs() {
  // Left, right, up, down: the black rims first, then the white centres.
  constexpr Point discs[4] = {kTargets[2], kTargets[3], kTargets[0], kTargets[1]};
  for (const Point& p : discs) DrawCircleShape(p.x, p.y, 21, gameState.colorBlack, 1, 1);
  for (const Point& p : discs) DrawCircleShape(p.x, p.y, 11, gameState.colorWhite, 1, 1);
}

}  // namespace

Judgement JudgeNotes() {
  UpdateKeyPressState(gameState.playKeys, gameState.settings.playKeys);
  if (gameState.playKeys.pressedBits != 0) {
    const Judgement hit = SearchHit();
    if (hit != JudgementNone) return hit;
  }
  CountMiss();
  return JudgementNone;
}

void RunJudgementStep() {
  PlayState& p = gameState.play;
  int32_t& earned = gameState.scoreTally.pointsEarned;
  if (p.effectTimer == 0) p.lastJudgement = JudgeNotes();
  if (p.lastJudgement != JudgementNone && p.effectTimer == 0) p.effectTimer = kEffectFrames;
  if (p.lastJudgement == JudgementGreat) {
    DrawGreatEffect();
    if (p.effectTimer == kEffectFrames) earned += kGreatPoints;
    --p.effectTimer;
  }
  if (p.lastJudgement == JudgementGood) {
    DrawGoodEffect();
    if (p.effectTimer == kEffectFrames) earned += kGoodPoints;
    --p.effectTimer;
  }
  DrawTargetDiscs();
}
