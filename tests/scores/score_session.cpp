/*
 * Plays one whole game session on the headless host and returns the last score line the song
 * select showed. PlaySession starts the score client, wraps the current host in a recorder that
 * passes plays to QueuePlay, and runs the game under two hooks. The hook before a frame presses
 * keys by frame number and scene; the one after it reads the game's state, notes when the result
 * came and decides when to quit. The teardown order matters, because hooks and recorder both refer
 * to the function's locals.
 */
#include "score_session.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <thread>
#include <vector>

#include "autoplay.h"
#include "core/game_keys.h"
#include "core/game_state.h"
#include "core/score_status.h"
#include "platform/headless_host.h"
#include "platform/kit.h"
#include "scores/outbox.h"
#include "shell/game.h"
#include "shell/key_recorder.h"
#include "shell/settings.h"
#include "test_support.h"

std::string StatusLine() {
  char line[kScoreStatusBytes];
  return CopyScoreStatus(line) ? std::string(line) : std::string();
}

bool WaitReal(const std::function<bool()>& done) {
  for (int i = 0; i < 6000; ++i) {
    if (done()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return done();
}

bool OnTheBoard(const std::string& line) {
  return line.rfind("Last play: on the board at rank ", 0) == 0;
}

std::string PlaySession(const std::filesystem::path& gameFolder, const ScoreClientSettings& settings,
                        const std::function<bool(const std::string&)>& waitDone, bool* lineDrawn,
                        SessionPlay* played, const PlayHands& hands) {
  ScopedWorkingDirectory in(gameFolder);
  std::string error;
  EXPECT_TRUE(StartScoreClient(settings, error)) << error;
  if (!error.empty()) return "";
  UseHeadlessHost();
  ResetAutoplay();
  const std::unique_ptr<Host> recorder = StartSessionRecorder(
      CurrentHost(), "", PlaySettingsWords(::Settings{}), PlayLeftHandler(QueuePlay), error);
  EXPECT_TRUE(recorder) << error;
  if (!recorder) return "";
  std::string shown;
  const int enter = ScanCodeOfKeyName("ENTER");
  int resultSeen = -1, selectFrames = 0;
  HeadlessHooks hooks;
  hooks.beginFrame = [&](int frame) {
    ReleaseAllHeadlessKeys();
    // An ENTER press is held for three frames, so the one at 90 covers frames 90, 91 and 92.
    for (int pressed : {90, 170, 190})
      if (frame >= pressed && frame < pressed + 3) SetHeadlessKey(enter, true);
    if (gameState.currentScene == ScenePlay)
      HoldGameKeys(hands ? hands(frame, AutoplayKeys()) : AutoplayKeys());
    if (resultSeen >= 0 && frame >= resultSeen + 340 && frame < resultSeen + 343)
      SetHeadlessKey(enter, true);
  };
  // The rows the line is drawn in: as a frame drawn without the line showed them, and whether a
  // frame drawn after the line had come shows them otherwise. The line only ever comes, so a
  // frame after which it was still empty was drawn without it.
  std::vector<uint32_t> foot, footWithout;
  bool drawnAfterLine = false;
  hooks.presented = [&](int, const uint32_t* argb) {
    // The counts go back to rest as the play ends: they are taken on its frames, the points on
    // the result's first.
    if (played != nullptr && gameState.currentScene == ScenePlay)
      *played = {-1, gameState.play.greatCount, gameState.play.goodCount, gameState.play.missCount};
    if (gameState.currentScene == SceneResult && resultSeen < 0) {
      resultSeen = HeadlessFramesPresented();
      if (played != nullptr) played->points = gameState.scoreTally.pointsEarned;
    }
    if (resultSeen < 0 || gameState.currentScene != SceneSelect) return;
    foot.assign(argb + 640 * 456, argb + 640 * 476);
    // At this point shown still holds the line read after the previous frame, so an empty one
    // means this frame was drawn without it.
    if (shown.empty()) footWithout = foot;
    else if (lineDrawn != nullptr && !footWithout.empty() && foot != footWithout) *lineDrawn = true;
    drawnAfterLine = !shown.empty();
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
    shown = StatusLine();
    // Waiting for drawnAfterLine gives the finished line one drawn frame before quitting. The
    // other way out is 3000 frames of 10 ms, about 30 s.
    if ((waitDone(shown) && drawnAfterLine) || ++selectFrames > 3000) RequestHeadlessQuit();
  };
  SetHeadlessHooks(hooks);
  SetHeadlessFrameLimit(30000);
  SelectHost(recorder.get());
  RunGame();
  // The hooks capture locals by reference and the selected host is the recorder's raw pointer, so
  // both are let go before the function returns.
  SetHeadlessHooks({});
  UseHeadlessHost();
  EndScoreClient();
  EXPECT_GE(resultSeen, 0) << "the play never reached its result";
  return shown;
}

PlayerGame::PlayerGame(const std::filesystem::path& content) {
  std::filesystem::copy(content, folder.path(), std::filesystem::copy_options::recursive);
  MakeDirs(folder.path() / "data");
}

size_t PlayerGame::OutboxFiles() const {
  size_t files = 0;
  for (const std::string& name : FolderNames(std::filesystem::path(data()) / kOutboxFolderName))
    files += name.rfind("play-", 0) == 0;
  return files;
}
