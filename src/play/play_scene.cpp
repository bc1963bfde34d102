/*
 * Runs a play frame by frame: the first frame clears the score and loads the chart, and each frame
 * then spawns, judges and draws notes, advances the clock and tends the music. Once the music has
 * ended, a count-down runs before the result takes over. The state is in gameState.play, where a
 * playClock at rest means that no play has begun.
 */
#include "play/play_scene.h"

#include <cstring>

#include "core/player_settings.h"
#include "platform/kit.h"
#include "play/chart.h"
#include "play/flight.h"
#include "play/hit_timing.h"
#include "play/judgement.h"

namespace {

constexpr int32_t kMusicAtRest = -600;
constexpr int32_t kClosingFrames = 120;
constexpr int kMusicVolume = 160;

// 1 once the music has ended (or there is none); starts it on music frame 0, or as many frames
// earlier or later as the player's audio offset asks.
int32_t UpdateSongMusic() {
  PlayState& p = gameState.play;
  const int32_t startFrame = -gameState.settings.musicLeadFrames;
  if (p.musicFrame == startFrame) {
    SetSoundVolume(ScaledVolume(kMusicVolume, gameState.settings.musicVolume), p.musicHandle);
    StartSound(p.musicHandle, kSoundOnce, 1);
  }
  // The playing test waits for the frame after the start: with a lead of 3 the music starts at
  // frame -3 and is first tested at -2. Without that wait, music not yet started would count as
  // ended.
  const bool ended =
      p.musicHandle == -1 || (p.musicFrame > startFrame && IsSoundPlaying(p.musicHandle) == 0);
  if (!ended) {
    ++p.musicFrame;
    return 0;
  }
  p.musicHandle = -1;
  p.musicFrame = kMusicAtRest;
  return 1;
}

// The black right-hand panel with the three counts.
void DrawCounterPanel() {
  const PlayState& p = gameState.play;
  const int32_t white = gameState.colorWhite;
  DrawRect(480, 0, 640, 480, gameState.colorBlack, 1);
  DrawTextFormatted(540, 80, white, "Great");
  DrawTextFormatted(560, 130, white, "%3d", p.greatCount);
  DrawTextFormatted(540, 220, white, "Good");
  DrawTextFormatted(560, 270, white, "%3d", p.goodCount);
  DrawTextFormatted(540, 350, white, "Miss");
  DrawTextFormatted(560, 400, white, "%3d", p.missCount);
}

// The play's values back at rest, ready for the next play.
void EndPlay() {
  PlayState& p = gameState.play;
  p.endCountdown = kClosingFrames;
  p.playClock = kClockAtRest;
  p.judgeCursor = 0;
  p.greatCount = 0;
  p.goodCount = 0;
  p.missCount = 0;
}

}  // namespace

void ResetPlayScene() {
  PlayState& p = gameState.play;
  p.playLevel = 0;
  p.pressedDirection = 0;
  p.effectTimer = 0;
  p.lastJudgement = JudgementNone;
  p.musicHandle = -1;
  p.musicFrame = kMusicAtRest;
  p.endCountdown = kClosingFrames;
  p.loadedMusic = -1;
  p.timing.count = 0;
  p.timing.wholeFrames = false;
  p.timing.offsetMs = 0;
  p.timing.song = -1;
  p.timing.level = 0;
  for (int cell = 0; cell < 3; ++cell) {
    p.ballCells[cell] = -1;
    p.holeCells[cell] = -1;
  }
  std::memset(p.chartPaths, 0, sizeof p.chartPaths);
}

GameScene PlayScene() {
  PlayState& p = gameState.play;
  if (p.playClock == kClockAtRest) {
    // Cleared here and not in EndPlay, because the result grades these points after the play has
    // ended.
    gameState.scoreTally = {0, 0};
    StartPlayTiming();
    LoadChart();
  }
  SpawnDueRow();
  RunJudgementStep();
  MoveAndDrawNotes();
  // Notes fly on to x 494, so the panel, which begins at 480, is drawn after them to cover the
  // overrun.
  DrawCounterPanel();
  // SpawnDueRow tests for an exact time, so the clock must move by one a frame; a skipped value
  // would leave that row and those after it unspawned.
  ++p.playClock;
  const int32_t ended = UpdateSongMusic();
  if (ended == 0 && p.endCountdown >= kClosingFrames) return ScenePlay;
  // Drops from 120 to 119 on the frame the music is found ended and reaches 0 on the 120th such
  // frame.
  if (--p.endCountdown != 0) return ScenePlay;

  EndPlay();
  return SceneResult;
}

void LeavePlay() {
  PlayState& p = gameState.play;
  StopSound(p.musicHandle);
  p.musicHandle = -1;
  p.musicFrame = kMusicAtRest;
  p.effectTimer = 0;  // no hit effect carried into the next play
  p.pressedDirection = 0;
  p.lastJudgement = JudgementNone;
  EndPlay();
}
