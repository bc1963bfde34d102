// The key log: a session on the headless host behind the recorder, replayed by the simulator in
// a fresh folder, must pass through the same scenes and write the same record file.
#include "shell/key_recorder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "core/game_keys.h"
#include "core/game_state.h"
#include "core/player_settings.h"
#include "platform/headless_host.h"
#include "platform/kit.h"
#include "shell/game.h"
#include "shell/settings.h"
#include "sim.h"
#include "test_support.h"

namespace {

// The music is five seconds of silence, as its frequency and amplitude are 0. The chart has three
// rows, one lane each, for the three presses made during the song.
void MakeGameFolder(const std::string& dir) {
  MakeDirs(dir + "/load");
  MakeDirs(dir + "/data");
  WriteSolidPicture(dir, kBallPicture, 0xFFFF0000);
  WriteSolidPicture(dir, kHolePicture, 0xFF0000FF);
  WriteSineOgg(dir + "/load/music_0.ogg", 44100 * 5, 0, 0);
  WriteChart(dir + "/load/score_0.sco", {{-300, {0}}, {-200, {3}}, {-100, {12}}});
}

// The key goes down at this frame and stays down for three frames, so a press at 90 is released at
// 93.
struct Press {
  int frame;
  int scanCode;
};

TEST(KeyRecorderTest, TheSimulatorReplaysARecordedSessionToTheSameRecordFile) {
  TempDir played, replayed;
  MakeGameFolder(played.text());
  MakeGameFolder(replayed.text());
  // Remapped keys and an offset, as a player's settings file would give them.
  Settings settings;
  // An empty string from ApplySetting means that the value was taken.
  ASSERT_EQ(ApplySetting(settings, "key.up", "J"), "");
  ASSERT_EQ(ApplySetting(settings, "key.enter", "SPACEBAR"), "");
  ASSERT_EQ(ApplySetting(settings, "offset", "50"), "");
  // RIGHT is not remapped above, so it still works under its default name.
  const int up = ScanCodeOfKeyName("J"), right = ScanCodeOfKeyName("RIGHT"),
            enter = ScanCodeOfKeyName("SPACEBAR");
  // Title, song 0 on level 1 (its play's first frame is 182), three rows, the result left.
  const std::vector<Press> presses = {{90, enter},  {170, enter}, {180, enter},
                                      {482, up},    {582, right}, {682, up},
                                      {683, right}, {1300, enter}, {1400, enter}};
  const int songEnd = 900;  // this "device" ends the music early, as a fast sound card does

  std::vector<GameScene> playedScenes;
  std::string error;
  const std::string log = played / "run.keys";
  {
    UseHeadlessHost();
    gameState.settings = settings.player;
    // The recorder wraps the host that is current now, so the headless host has to be selected
    // before this. It also gets the settings as words, which end up in the log's header for the
    // replay to use.
    std::unique_ptr<Host> recorder = StartKeyRecorder(CurrentHost(), log, PlaySettingsWords(settings), error);
    ASSERT_NE(recorder, nullptr) << error;
    HeadlessHooks hooks;
    hooks.beginFrame = [&](int frame) {
      // The held keys are worked out afresh for every frame, so presses may overlap: at frame 683
      // both J and RIGHT are down.
      ReleaseAllHeadlessKeys();
      for (const Press& p : presses)
        if (frame >= p.frame && frame < p.frame + 3) SetHeadlessKey(p.scanCode, true);
      if (frame == songEnd) StopSound(gameState.play.musicHandle);
    };
    hooks.presented = [&](int frame, const uint32_t*) {
      // The scene is noted once a frame here and once a frame in the replay, so the two lists must
      // match in length as well as in content.
      playedScenes.push_back(gameState.currentScene);
      if (frame > 1400 && gameState.currentScene == SceneSelect) RequestHeadlessQuit();
    };
    SetHeadlessHooks(hooks);
    // The limit ends the run even if the game never gets back to the song selection, where the
    // hook above asks to quit.
    SetHeadlessFrameLimit(3000);
    SelectHost(recorder.get());
    // The game is run from inside its folder. The checks up to the restoring line are EXPECT
    // rather than ASSERT, so a failure cannot leave the process in a folder that is about to be
    // deleted.
    const std::string home = std::filesystem::current_path().string();
    std::filesystem::current_path(played.path());
    EXPECT_EQ(RunGame(), 0);
    std::filesystem::current_path(home);
    // The recorder is destroyed at the end of this block, so another host has to be selected
    // first. The log is read only after that.
    UseHeadlessHost();
    gameState.settings = kDefaultPlayerSettings;
  }
  const std::string keys = ReadText(log);
  EXPECT_NE(keys.find("# settings: offset=50 key.up=J"), std::string::npos) << keys;
  EXPECT_NE(keys.find("\n90 +SPACEBAR\n93 -SPACEBAR\n"), std::string::npos) << keys;
  EXPECT_NE(keys.find("\n900 SONGEND\n"), std::string::npos) << keys;

  std::vector<GameScene> replayedScenes;
  SimOptions options;
  options.dir = replayed.text();
  options.keysFile = log;
  options.afterFrame = [&](int) { replayedScenes.push_back(gameState.currentScene); };
  const SimResult result = RunSim(options);
  ASSERT_TRUE(result.ok) << result.error;
  EXPECT_EQ(replayedScenes, playedScenes);
  const std::vector<uint8_t> record = ReadBytes(played / "data/record.rec");
  // ReadBytes gives an empty vector for a missing file, so without this check two missing record
  // files would compare as equal.
  ASSERT_FALSE(record.empty());
  EXPECT_EQ(ReadBytes(replayed / "data/record.rec"), record);
  // A score above 0 shows that the recorded presses really hit rows; two runs that scored nothing
  // would also match.
  EXPECT_GT(result.records.bestScore[0][1], 0);
}

TEST(KeyRecorderTest, AFileThatCannotBeWrittenIsSaid) {
  TempDir dir;
  std::string error;
  // The folder "none" was never made, so the file cannot be created.
  EXPECT_EQ(StartKeyRecorder(CurrentHost(), dir / "none/run.keys", "", error), nullptr);
  EXPECT_EQ(error, dir / "none/run.keys" + ": cannot write the key log");
}

}  // namespace
