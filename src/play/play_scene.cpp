#include "play/play_scene.h"

#include <cstdio>

#include "platform/kit.h"
#include "play/chart.h"
#include "play/flight.h"
#include "play/judgement.h"

PlaySceneState playSceneState;

namespace {

constexpr int32_t kMusicAtRest = -600;
constexpr int32_t kClosingFrames = 120;
constexpr int kMusicVolume = 160;

}  // namespace

void ResetPlaySceneState() {
  playSceneState = {-1, kMusicAtRest, kClosingFrames, -1};
  playState.playLevel = 0;
  playState.pressedDirection = 0;
  playState.effectTimer = 0;
  playState.lastJudgement = JudgementNone;
  for (int cell = 0; cell < 3; ++cell) {
    ballCells[cell] = -1;
    holeCells[cell] = -1;
  }
}

GameScene PlayScene() {
  if (playState.playClock == kClockAtRest) {
    scoreTally = {0, 0};
    LoadChart();
  }
  SpawnDueRow();
  RunJudgementStep();
  MoveAndDrawNotes();
  DrawCounterPanel();
  ++playState.playClock;
  const int32_t ended = UpdateSongMusic();
  if (ended == 0 && playSceneState.endCountdown >= kClosingFrames) return ScenePlay;
  if (--playSceneState.endCountdown != 0) return ScenePlay;

  playSceneState.endCountdown = kClosingFrames;
  playState.playClock = kClockAtRest;
  playState.judgeCursor = 0;
  playState.greatCount = 0;
  playState.goodCount = 0;
  playState.missCount = 0;
  return SceneResult;
}

void LoadSongMusic() {
  const int song = songSelection.songIndex;
  if (song < 0) return;
  // The music of the previous play has ended by now; its handle goes before the next one comes.
  if (playSceneState.loadedMusic != -1) ReleaseSound(playSceneState.loadedMusic);
  char path[32];
  std::snprintf(path, sizeof path, "load/music_%d.ogg", song);
  playSceneState.musicHandle = LoadSound(path, 3, -1);
  playSceneState.loadedMusic = playSceneState.musicHandle;
}

int32_t UpdateSongMusic() {
  if (playSceneState.musicFrame == 0) {
    SetSoundVolume(kMusicVolume, playSceneState.musicHandle);
    StartSound(playSceneState.musicHandle, 1, 1);
  }
  const bool ended = playSceneState.musicHandle == -1 ||
                     (playSceneState.musicFrame > 0 && IsSoundPlaying(playSceneState.musicHandle) == 0);
  if (!ended) {
    ++playSceneState.musicFrame;
    return 0;
  }
  playSceneState.musicHandle = -1;
  playSceneState.musicFrame = kMusicAtRest;
  return 1;
}

void DrawCounterPanel() {
  DrawRect(480, 0, 640, 480, colorBlack, 1);
  DrawTextFormatted(540, 80, colorWhite, "Great");
  DrawTextFormatted(560, 130, colorWhite, "%3d", playState.greatCount);
  DrawTextFormatted(540, 220, colorWhite, "Good");
  DrawTextFormatted(560, 270, colorWhite, "%3d", playState.goodCount);
  DrawTextFormatted(540, 350, colorWhite, "Miss");
  DrawTextFormatted(560, 400, colorWhite, "%3d", playState.missCount);
}
