/*
 * Drives a play on the headless host in two ways. PlayTest makes the test's folder current, resets
 * the shared gameState and starts the kit, so that a test can place rows, hold keys and call the
 * play's functions itself, or run whole frames with ChooseSong and PlayFrame. RunSimPlay leaves
 * the frame loop to the simulator and steps in only after each frame.
 */
#include "play_fixture.h"

#include <filesystem>

#include "platform/headless_host.h"
#include "platform/kit.h"
#include "play/play_scene.h"
#include "scenes/song_select_scene.h"
#include "shell/game.h"

void PlayTest::SetUp() {
  savedDir_ = std::filesystem::current_path().string();
  std::filesystem::current_path(dir.path());
  MakeDirs("load");
  WriteSolidPicture(".", kBallPicture, 0xFFFF0000);
  WriteSolidPicture(".", kHolePicture, 0xFF0000FF);
  ResetProgramState();
  UseHeadlessHost();
  ASSERT_EQ(InitPlatform(), 0);
}

void PlayTest::TearDown() {
  EndPlatform();
  // Leaves the game folder before `dir` is destroyed along with the fixture.
  std::filesystem::current_path(savedDir_);
}

void PlayTest::PlaceRow(int row, int32_t time, int code0, int code1) {
  ChartTable& chart = gameState.play.chartTable;
  chart.rowTime[row] = time;
  for (int lane = 0; lane < kLaneCount; ++lane)
    chart.laneFlags[row][lane] = lane == code0 || lane == code1;
  chart.laneCodes[row][0] = chart.flightCodes[row][0] = code0;
  chart.laneCodes[row][1] = chart.flightCodes[row][1] = code1;
  chart.posX[row] = 240;
  chart.posY[row] = 240;
}

void PlayTest::ArmKeys() {
  for (uint8_t& armed : gameState.playKeys.armed) armed = 1;
  gameState.playKeys.pressedBits = 0;
}

void PlayTest::Hold(std::initializer_list<int> scanCodes) {
  ReleaseAllHeadlessKeys();
  for (int code : scanCodes) SetHeadlessKey(code, true);
}

void ChooseSong(int song, int level) {
  gameState.songSelection = {song, level};
  LoadSongMusic();
}

int32_t PlayFrame() {
  const int32_t next = PlayScene();
  AdvanceHeadlessClock(17);
  return next;
}

SimPlay RunSimPlay(SimOptions options, int level, const std::function<void(int frame)>& perFrame) {
  SimPlay play;
  options.afterFrame = [&](int frame) {
    if (frame == 0) {
      gameState.currentScene = ScenePlay;
      ChooseSong(0, level);
      return;
    }
    ++play.playFrames;
    // Called before the scene check, so it also sees the frame that hands over to the next scene.
    if (perFrame) perFrame(frame);
    if (gameState.currentScene != ScenePlay) RequestHeadlessQuit();
  };
  play.result = RunSim(options);
  return play;
}
