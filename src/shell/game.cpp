#include "shell/game.h"

#include "core/backdrop.h"
#include "core/content_manifest.h"
#include "core/frame_pacing.h"
#include "core/game_keys.h"
#include "core/game_state.h"
#include "library/library_shelf.h"
#include "os/log.h"
#include "platform/host.h"
#include "platform/kit.h"
#include "play/chart.h"
#include "play/play_scene.h"
#include "results/record_file.h"
#include "results/result_scene.h"
#include "scenes/song_select_scene.h"
#include "scenes/title_scene.h"

void ResetProgramState() {
  GameState& g = gameState;
  // The game's own start-up order: the play's keys, the two colours, the chart tables, the
  // select scene's keys.
  ClearKeyPressState(g.playKeys);
  g.colorBlack = ColorFromRgb(0, 0, 0);
  g.colorWhite = ColorFromRgb(255, 255, 255);
  ResetChartTable();
  ClearKeyPressState(g.selectKeys);
  // Everything else starts at its own initial value.
  g.currentScene = SceneTitle;
  ResetFramePacing();
  g.songSelection = {-1, 0, -1, -1};
  g.scoreTally = {0, 0};
  g.recordTable = {};
  g.recordsUnsaved = false;
  g.savedRecords = {};
  g.recordsReadOnly = false;
  ResetTitleScene();
  ResetSongSelectScene();
  ResetPlayScene();
  ResetResultScene();
}

namespace {
// One frame's scene step; the backdrop is drawn first in every scene.
GameScene RunScene(GameScene scene) {
  DrawBackdrop();
  switch (scene) {
    case SceneTitle:
      return TitleScene();
    case SceneSelect:
      return SongSelectScene();
    case ScenePlay:
      return PlayScene();
    case SceneResult:
      return ResultScene();
    default:
      return scene;
  }
}

// Escape is read from the host beside the kit's key queries, so a session that never presses it
// makes exactly the kit calls it always made. True on the frame it goes down.
bool EscapePressed(bool& held) {
  const bool down = CurrentHost().IsKeyDown(kEscapeScanCode);
  const bool pressed = down && !held;
  held = down;
  return pressed;
}

// Escape leaves a play for the song select and, on the title or the song select, ends the game;
// true when the game must end.
bool HandleEscape(bool& held) {
  if (!EscapePressed(held)) return false;
  GameState& g = gameState;
  if (g.currentScene == ScenePlay) {
    LeavePlay();
    g.currentScene = SceneSelect;
    return false;
  }
  return g.currentScene == SceneTitle || g.currentScene == SceneSelect;
}
}  // namespace

int StartKit() {
  ResetProgramState();
  ForgetReportedProblems();  // a run names each file that fails to load once
  SetLogFileOutput(0);
  SetWindowCaption("Lumaroc");
  SetMultipleInstancesAllowed(0);
  SetArchiveUse(1);
  SetArchiveExtension("fds");
  if (ChangeWindowMode(1) != 0) return -1;
  if (InitPlatform() == -1) return -1;
  SetScreenMode(640, 480, 32, 60);
  SetClipRect(-64, -64, 640, 480);
  SelectDrawTarget(kBackBuffer);
  return 0;
}

int RunGame() {
  // The first frame's files (the records' digits, the title's music and pictures) are opened
  // while the kit opens its window.
  PrepareImage(kDigitPicture.path);
  PrepareTitleScene();
  if (StartKit() != 0) return -1;
  DeleteAllImages(0);
  LoadRecords();

  bool escapeHeld = false;
  if (PumpMessages() == 0) {
    for (;;) {
      if (HandleEscape(escapeHeld)) break;
      if (ClearScreen() != 0) break;
      gameState.currentScene = RunScene(gameState.currentScene);
      WaitNextFrame();
      PresentFrame();
      LetShelfScan();  // the first frame is out: the player's library may be read
      if (PumpMessages() != 0) break;
    }
  }
  SaveRecordsAtExit();
  TellLostRecords();
  EndPlatform();
  return 0;
}
