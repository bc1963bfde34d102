#include "shell/game.h"

#include "core/backdrop.h"
#include "platform/kit.h"
#include "play/chart.h"
#include "play/judgement.h"
#include "play/play_scene.h"
#include "results/grading.h"
#include "results/record_file.h"
#include "results/result_scene.h"
#include "scenes/song_select_scene.h"
#include "scenes/title_scene.h"
#include "core/frame_pacing.h"

GameScene currentScene;

void ResetProgramState() {
  // The game's own start-up order: the play's keys, the two colours, the chart tables, the
  // select scene's keys.
  ClearKeyPressState(playKeys);
  colorBlack = ColorFromRgb(0, 0, 0);
  colorWhite = ColorFromRgb(255, 255, 255);
  ResetChartTable();
  ClearKeyPressState(selectKeys);
  // Everything else starts at its own initial value.
  currentScene = SceneTitle;
  ResetFramePacing();
  songSelection = {-1, 0};
  scoreTally = {0, 0};
  ResetRecordTable();
  ResetTitleSceneState();
  ResetSongSelectState();
  ResetPlaySceneState();
  ResetResultSceneState();
}

namespace {
const bool programStateReady = (ResetProgramState(), true);

// One frame's scene step; the backdrop is drawn first in every scene.
GameScene RunScene(GameScene scene) {
  DrawBackdrop();
  switch (scene) {
    case SceneTitle:
      return TitleScene();
    case SceneSelect: {
      const GameScene next = SongSelectScene();
      LoadSongMusic();
      return next;
    }
    case ScenePlay:
      return PlayScene();
    case SceneResult:
      DrawResultBestScore();
      if (ResultScene() == 1) {
        UpdateRecord();
        return SceneSelect;
      }
      return SceneResult;
    default:
      return scene;
  }
}
}  // namespace

int RunGame() {
  (void)programStateReady;
  SetLogFileOutput(0);
  SetWindowCaption("Lumaroc");
  SetMultipleInstancesAllowed(0);
  SetArchiveUse(1);
  SetArchiveExtension("fds");
  if (ChangeWindowMode(1) != 0) return -1;
  if (InitPlatform() == -1) return -1;
  SetScreenMode(640, 480, 32, 60);
  SetClipRect(-64, -64, 640, 480);
  SelectDrawTarget(-2);
  DeleteAllImages(0);
  LoadRecords();

  if (PumpMessages() == 0) {
    for (;;) {
      if (ClearScreen() != 0) break;
      currentScene = RunScene(currentScene);
      WaitNextFrame();
      PresentFrame();
      if (PumpMessages() != 0) break;
    }
  }
  EndPlatform();
  return 0;
}
