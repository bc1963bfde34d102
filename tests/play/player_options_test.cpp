// The player's options in whole runs on the headless host: the audio offset, remapped keys and
// Escape. A key script's settings line stands for the settings file.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "call_log_reader.h"
#include "core/game_state.h"
#include "play_fixture.h"

namespace {

// The frame of the first call logged as `call`; -1 when there is none.
int FrameOfCall(const CallLog& log, const std::string& call) {
  for (const LoggedCall& c : log.calls())
    if (c.line == call) return c.frame;
  return -1;
}

class PlayerOptionsTest : public ::testing::Test {
 protected:
  PlayerOptionsTest() {
    MakeDirs(dir / "load");
    MakeDirs(dir / "data");
    WriteSolidPicture(dir.path().string(), kBallPicture, 0xFFFF0000);
    WriteSolidPicture(dir.path().string(), kHolePicture, 0xFF0000FF);
    for (int song : {0, 2}) {
      WriteSineOgg(dir / ("load/music_" + std::to_string(song) + ".ogg"), 44100, 0, 0);
      WriteChart(dir / ("load/score_" + std::to_string(song) + ".sco"), {{-300, {0}}, {-250, {3}}});
    }
  }
  // One play of song 0 with these keys; the great count after every frame.
  SimPlay Play(const std::string& keys, const std::string& calls) {
    SimOptions options;
    options.dir = dir.text();
    options.keysText = keys;
    options.callsFile = dir / calls;
    options.frames = 100000;
    greats.assign(1, 0);
    SimPlay play = RunSimPlay(options, 1, [&](int) { greats.push_back(gameState.play.greatCount); });
    EXPECT_TRUE(play.result.ok) << play.result.error;
    return play;
  }
  // Lines pressing `key` for the frame whose judgement runs at play clock `clock`.
  static std::string PressAt(int32_t clock, const char* key) {
    const int frame = clock + 601;
    return std::to_string(frame) + " +" + key + "\n" + std::to_string(frame + 1) + " -" + key + "\n";
  }

  TempDir dir;
  std::vector<int32_t> greats;
};

TEST_F(PlayerOptionsTest, OffsetMovesOnlyTheMusicStart) {
  const std::string keys = PressAt(-300, "UP") + PressAt(-250, "RIGHT");
  Play(keys, "plain.txt");
  const std::vector<int32_t> plainGreats = greats;
  const struct {
    const char* offset;
    int frames;  // earlier
  } cases[] = {{"100", 6}, {"-50", -3}};
  for (const auto& c : cases) {
    Play(std::string("# settings: offset=") + c.offset + "\n" + keys, "moved.txt");
    const CallLog plain(ReadText(dir / "plain.txt")), moved(ReadText(dir / "moved.txt"));
    const std::string start = "StartSound snd:load/music_0.ogg 1 1";
    ASSERT_EQ(FrameOfCall(plain, start), 601);
    EXPECT_EQ(FrameOfCall(moved, start), 601 - c.frames) << c.offset;
    // Every judgement and every drawing call stays where it was, up to the music's end.
    EXPECT_EQ(std::vector<int32_t>(greats.begin(), greats.begin() + 640),
              std::vector<int32_t>(plainGreats.begin(), plainGreats.begin() + 640));
    EXPECT_EQ(greats[640], 2);
    // A frame's calls but those about the music, which starts elsewhere.
    const auto withoutMusic = [](const CallLog& log, int frame) {
      std::vector<std::string> calls = log.Lines(frame);
      calls.erase(std::remove_if(calls.begin(), calls.end(),
                                 [](const std::string& line) {
                                   return line.rfind("StartSound", 0) == 0 ||
                                          line.rfind("SetSoundVolume", 0) == 0 ||
                                          line.rfind("IsSoundPlaying", 0) == 0;
                                 }),
                  calls.end());
      return calls;
    };
    for (int frame = 1; frame < 640; ++frame) {
      ASSERT_EQ(withoutMusic(plain, frame), withoutMusic(moved, frame))
          << c.offset << " frame " << frame;
    }
  }
}

TEST_F(PlayerOptionsTest, VisualOffsetMovesOnlyTheDrawnNotes) {
  // Rows up (code 0) and right (code 3): the first hit 3 frames late, the second missed where
  // its row's own position passes the Miss line.
  const std::string keys = PressAt(-297, "UP");
  std::vector<std::string> traces;
  for (const char* settings : {"", "# settings: visual_offset=50\n", "# settings: visual_offset=-34\n"}) {
    SimOptions options;
    options.dir = dir.text();
    options.keysText = settings + keys;
    options.callsFile = dir / "calls.txt";
    options.traceFile = dir / "trace.txt";
    options.frames = 100000;
    const SimPlay play = RunSimPlay(options, 1);
    ASSERT_TRUE(play.result.ok) << play.result.error;
    traces.push_back(ReadText(dir / "trace.txt"));
    if (settings[0] == '\0') std::filesystem::rename(dir / "calls.txt", dir / "plain.txt");
    if (settings[0] == '\0') continue;
    const int lead = traces.size() == 2 ? 3 : -2;  // 50 ms and -34 ms in whole frames
    const CallLog plain(ReadText(dir / "plain.txt")), moved(ReadText(dir / "calls.txt"));
    ASSERT_EQ(plain.calls().size(), moved.calls().size());
    int notes = 0;
    for (size_t i = 0; i < plain.calls().size(); ++i) {
      const LoggedCall& a = plain.calls()[i];
      const LoggedCall& b = moved.calls()[i];
      ASSERT_EQ(a.frame, b.frame);
      if (a.name != "DrawImageRotated" || a.args[4] != "img:load/ball.png#1") {
        ASSERT_EQ(a.line, b.line) << "frame " << a.frame;
        continue;
      }
      // Up notes drawn `lead` pixels higher, right notes `lead` further right; the rest alike.
      const int ax = std::stoi(a.args[0]), ay = std::stoi(a.args[1]);
      const int bx = std::stoi(b.args[0]), by = std::stoi(b.args[1]);
      const bool up = ax == 240 && ay < 240;
      EXPECT_EQ(bx, up ? ax : ax + lead) << a.line;
      EXPECT_EQ(by, up ? ay - lead : ay) << a.line;
      EXPECT_EQ(std::vector<std::string>(a.args.begin() + 2, a.args.end()),
                std::vector<std::string>(b.args.begin() + 2, b.args.end()));
      ++notes;
    }
    EXPECT_GT(notes, 300);
    // The judgement, the counts (the Miss too), the scenes and the clock: all as they were.
    EXPECT_EQ(traces.back(), traces.front());
    EXPECT_NE(traces.back().find("\"missCount\":1"), std::string::npos);
  }
}

TEST_F(PlayerOptionsTest, RemappedPlayKeysJudgeAndTheOldOnesDoNot) {
  const std::string settings = "# settings: key.up=J key.right=KP_RIGHT\n";
  Play(settings + PressAt(-300, "UP") + PressAt(-250, "RIGHT"), "calls.txt");
  EXPECT_EQ(greats[400], 0);
  Play(settings + PressAt(-300, "J") + PressAt(-250, "KP_RIGHT"), "calls.txt");
  EXPECT_EQ(greats[400], 2);
  // Unmapped, the keypad key answers to nothing.
  Play(PressAt(-300, "UP") + PressAt(-250, "KP_RIGHT"), "calls.txt");
  EXPECT_EQ(greats[400], 1);
}

// The title left, the wheel turned twice, song 2 chosen at level 1; its play starts before frame 200.
const char kToSong2[] =
    "100 +ENTER\n102 -ENTER\n"
    "110 +DOWN\n112 -DOWN\n140 +DOWN\n142 -DOWN\n"
    "170 +ENTER\n172 -ENTER\n180 +ENTER\n182 -ENTER\n";

struct WholeRun {
  std::vector<GameScene> scenes;
  std::vector<int32_t> cursor;
  SimResult result;
};

WholeRun RunWhole(const std::string& dir, const std::string& keys, int frames) {
  WholeRun run;
  SimOptions options;
  options.dir = dir;
  options.keysText = keys;
  options.frames = frames;
  options.callsFile = dir + "/calls.txt";
  options.afterFrame = [&](int) {
    run.scenes.push_back(gameState.currentScene);
    run.cursor.push_back(gameState.select.cursorSong);
  };
  run.result = RunSim(options);
  EXPECT_TRUE(run.result.ok) << run.result.error;
  return run;
}

TEST_F(PlayerOptionsTest, RemappedMenuKeysLeadThroughTheWholeGame) {
  const std::string keys =
      "# settings: key.enter=SPACEBAR key.menu_down=K\n"
      "100 +SPACEBAR\n102 -SPACEBAR\n"
      "110 +K\n112 -K\n140 +DOWN\n142 -DOWN\n140 +K\n142 -K\n"
      "170 +ENTER\n172 -ENTER\n180 +SPACEBAR\n182 -SPACEBAR\n190 +SPACEBAR\n192 -SPACEBAR\n";
  const WholeRun run = RunWhole(dir.text(), keys, 260);
  EXPECT_EQ(run.scenes[99], SceneTitle);
  EXPECT_EQ(run.scenes[100], SceneSelect);
  EXPECT_EQ(run.cursor[180], 2);
  EXPECT_EQ(run.scenes[180], SceneSelect);  // ENTER is no menu key any more
  EXPECT_EQ(run.scenes[196], ScenePlay);
  EXPECT_EQ(gameState.songSelection.songIndex, 2);
}

TEST_F(PlayerOptionsTest, EscapeInAPlayStopsItsMusicAndReturnsToItsSong) {
  const WholeRun run = RunWhole(dir.text(), std::string(kToSong2) + "800 +ESCAPE\n802 -ESCAPE\n", 900);
  EXPECT_EQ(run.result.framesRun, 900);
  EXPECT_EQ(run.scenes[799], ScenePlay);
  EXPECT_EQ(run.scenes[800], SceneSelect);
  EXPECT_EQ(run.cursor[899], 2);
  EXPECT_EQ(gameState.select.selectState, SelectStepChoosing);
  EXPECT_EQ(gameState.play.playClock, kClockAtRest);
  EXPECT_EQ(gameState.play.musicHandle, -1);
  const CallLog calls(ReadText(dir / "calls.txt"));
  EXPECT_EQ(FrameOfCall(calls, "StopSound snd:load/music_2.ogg"), 800);
  // Nothing was recorded: no result, no record file.
  EXPECT_FALSE(FileExists(dir / "data/record.rec"));
  EXPECT_EQ(run.result.records.bestScore[2][1], 0);
  for (int frame = 800; frame < 900; ++frame) ASSERT_NE(run.scenes[frame], SceneResult) << frame;

  // A second play after it starts from its lead-in.
  const WholeRun again = RunWhole(dir.text(), std::string(kToSong2) + "800 +ESCAPE\n802 -ESCAPE\n"
                                      "850 +ENTER\n852 -ENTER\n860 +ENTER\n862 -ENTER\n", 1000);
  EXPECT_EQ(again.scenes[899], ScenePlay);
}

TEST_F(PlayerOptionsTest, EscapeOnTheTitleOrTheSongSelectEndsTheGame) {
  const WholeRun title = RunWhole(dir.text(), "5 +ESCAPE\n", 500);
  EXPECT_EQ(title.result.framesRun, 5);
  EXPECT_EQ(title.result.exitCode, 0);
  const WholeRun select = RunWhole(dir.text(), "100 +ENTER\n102 -ENTER\n150 +ESCAPE\n", 500);
  EXPECT_EQ(select.result.framesRun, 150);
  EXPECT_EQ(select.result.exitCode, 0);
  // Held from the title on, Escape counts once: the game ends on the title.
  const WholeRun held = RunWhole(dir.text(), "0 +ESCAPE\n", 500);
  EXPECT_EQ(held.result.framesRun, 0);
}

}  // namespace
