// Whole plays: the lead-in, the music, the closing count-down, the counter panel, the drawing
// order of a frame, and plays one after another.
#include "play/play_scene.h"

#include <algorithm>

#include "platform/kit.h"
#include "platform/kit_internal.h"
#include "play/chart.h"
#include "play/judgement.h"
#include "play_fixture.h"
#include "process_probe.h"
#include "shell/game.h"

namespace {

struct FrameState {
  int32_t playClock, musicFrame, endCountdown, greatCount;
  GameScene scene;
  ScoreTally tally;
};

// A sim run of one play in a fresh game folder, keeping the state after every frame.
class ScenePlayTest : public ::testing::Test {
 protected:
  ScenePlayTest() {
    MakeDirs(dir / "load");
    WriteSolidPicture(dir.path().string(), kBallPicture, 0xFFFF0000);
    WriteSolidPicture(dir.path().string(), kHolePicture, 0xFF0000FF);
  }
  void Music(double seconds) {
    WriteSineOgg(dir / "load/music_0.ogg", static_cast<int64_t>(seconds * 44100), 0, 0);
  }
  void Chart(const std::vector<ChartRow>& rows) { WriteChart(dir / "load/score_0.sco", rows); }
  SimPlay Run(int level = 1, const std::string& keys = "") {
    SimOptions options;
    options.dir = dir.path().string();
    options.keysText = keys;
    options.callsFile = dir / "calls.txt";
    options.frames = 100000;
    frames.assign(1, FrameState{});
    SimPlay play = RunSimPlay(options, level, [&](int) {
      const PlayState& p = gameState.play;
      frames.push_back({p.playClock, p.musicFrame, p.endCountdown, p.greatCount,
                        gameState.currentScene, gameState.scoreTally});
    });
    EXPECT_TRUE(play.result.ok) << play.result.error;
    return play;
  }
  // The call log of the last Run.
  CallLog Calls() const { return CallLog(ReadText(dir / "calls.txt")); }
  // Key script lines pressing `key` for the one frame whose judgement runs at play clock `clock`.
  static std::string PressAt(int32_t clock, const char* key) {
    const int frame = clock + 601;
    return std::to_string(frame) + " +" + key + "\n" + std::to_string(frame + 1) + " -" + key + "\n";
  }

  TempDir dir;
  std::vector<FrameState> frames;  // by sim frame; frame 1 is the play's first
};

TEST_F(ScenePlayTest, LeadInMusicAndClosingCountDown) {
  Music(1.0);
  Chart({{-300, {2}}});
  const SimPlay play = Run();
  const int last = play.playFrames;
  ASSERT_GT(last, 700);
  EXPECT_EQ(frames[1].playClock, -599);
  for (int f = 1; f <= 600; ++f) ASSERT_EQ(frames[f].musicFrame, frames[f].playClock) << f;

  // The frame whose spawning and judgement ran at play clock 0 starts the music.
  EXPECT_EQ(frames[601].playClock, 1);
  const std::vector<std::string> start = Calls().Lines(601);
  const std::vector<std::string> music = {"SetSoundVolume 160 snd:load/music_0.ogg",
                                          "StartSound snd:load/music_0.ogg 1 1"};
  EXPECT_NE(std::search(start.begin(), start.end(), music.begin(), music.end()), start.end());
  int starts = 0;
  const CallLog log = Calls();
  for (const LoggedCall& call : log.calls())
    if (call.line.find("StartSound snd:load/music_0.ogg") != std::string::npos) {
      ++starts;
      EXPECT_EQ(call.frame, 601) << call.line;
    }
  EXPECT_EQ(starts, 1);

  // The music plays about a second; the first frame that finds it stopped starts 120 closing
  // frames, and the result scene comes after the last of them.
  int stopped = 0;
  for (int f = 1; f <= last && !stopped; ++f)
    if (frames[f].endCountdown < 120) stopped = f;
  EXPECT_NEAR(stopped - 601, 60, 2);
  EXPECT_EQ(frames[stopped].musicFrame, -600);
  EXPECT_EQ(last, stopped + 119);
  for (int f = 1; f < last; ++f) ASSERT_EQ(frames[f].scene, ScenePlay) << f;
  EXPECT_EQ(frames[last].scene, SceneResult);
  EXPECT_EQ(frames[last].playClock, -600);
  EXPECT_EQ(frames[last].endCountdown, 120);
  EXPECT_EQ(frames[last].tally.pointsPossible, 500);  // the row was missed
}

TEST_F(ScenePlayTest, WithoutMusicOrChartAPlayLasts120Frames) {
  const SimPlay play = Run();
  EXPECT_EQ(play.playFrames, 120);
  EXPECT_EQ(frames[119].playClock, -481);
  EXPECT_EQ(frames[120].scene, SceneResult);
  EXPECT_EQ(frames[120].tally.pointsEarned, 0);
  EXPECT_EQ(frames[120].tally.pointsPossible, 0);
}

TEST_F(ScenePlayTest, RowsDueInTheClosingFramesCountAndLaterOnesAreDropped) {
  Music(0.5);
  Chart({{100, {2}}, {400, {3}}});
  const SimPlay play = Run(1, PressAt(100, "LEFT"));
  EXPECT_LT(play.playFrames, 400 + 601);
  EXPECT_GT(play.playFrames, 100 + 601);
  EXPECT_EQ(frames.back().tally.pointsEarned, 500);
  EXPECT_EQ(frames.back().tally.pointsPossible, 500);
}

TEST_F(ScenePlayTest, OneFrameDrawsBackdropEffectDiscsNotesAndThePanel) {
  Music(1.0);
  Chart({{-300, {0}}, {-250, {3}}});
  Run(1, PressAt(-300, "UP"));
  // The frame after the Great: the effect runs, row 1 flies right.
  std::vector<std::string> calls = Calls().Lines(302);
  calls.erase(calls.begin(), std::find(calls.begin(), calls.end(), "ClearScreen"));
  ASSERT_GE(calls.size(), 47u + 17u);
  for (int i = 1; i <= 46; ++i) EXPECT_EQ(calls[i].rfind("DrawRect ", 0), 0u) << calls[i];
  const std::vector<std::string> play(calls.begin() + 47, calls.begin() + 47 + 17);
  const std::vector<std::string> expected = {
      "DrawImageRotated 240 50 1 0.017444444444444446 img:load/hole.png#1 1 0",
      "DrawCircleShape 50 240 21 #000000 1 1",
      "DrawCircleShape 430 240 21 #000000 1 1",
      "DrawCircleShape 240 50 21 #000000 1 1",
      "DrawCircleShape 240 430 21 #000000 1 1",
      "DrawCircleShape 50 240 11 #FFFFFF 1 1",
      "DrawCircleShape 430 240 11 #FFFFFF 1 1",
      "DrawCircleShape 240 50 11 #FFFFFF 1 1",
      "DrawCircleShape 240 430 11 #FFFFFF 1 1",
      "DrawImageRotated 382 240 1 0.017444444444444446 img:load/ball.png#1 1 0",
      "DrawRect 480 0 640 480 #000000 1",
      "DrawTextFormatted 540 80 #FFFFFF \"Great\"",
      "DrawTextFormatted 560 130 #FFFFFF \"  1\"",
      "DrawTextFormatted 540 220 #FFFFFF \"Good\"",
      "DrawTextFormatted 560 270 #FFFFFF \"  0\"",
      "DrawTextFormatted 540 350 #FFFFFF \"Miss\"",
      "DrawTextFormatted 560 400 #FFFFFF \"  0\"",
  };
  EXPECT_EQ(play, expected);
  for (size_t i = 47 + 17; i < calls.size(); ++i)
    EXPECT_NE(calls[i].rfind("Draw", 0), 0u) << "drawn after the panel: " << calls[i];
}

// Plays one after another in one process, driven frame by frame.
class PlaysInARowTest : public PlayTest {
 protected:
  // One whole play; the number of frames it took.
  static int WholePlay(const std::function<void()>& beforeFrame = nullptr) {
    ChooseSong(0, 1);
    for (int frame = 1;; ++frame) {
      if (beforeFrame) beforeFrame();
      if (PlayFrame() == SceneResult) return frame;
    }
  }
};

TEST_F(PlaysInARowTest, EachPlayStartsFromNothingAndTheTallyOutlivesThePlay) {
  WriteSineOgg("load/music_0.ogg", 4410, 0, 0);
  WriteChart("load/score_0.sco", {{-400, {2}}, {-300, {3}}});
  WholePlay([] { Hold(gameState.play.playClock == -400 ? std::initializer_list<int>{kLeft}
                                                 : std::initializer_list<int>{}); });
  EXPECT_EQ(gameState.scoreTally.pointsEarned, 500);
  EXPECT_EQ(gameState.scoreTally.pointsPossible, 1000);  // one Great, one Miss
  EXPECT_EQ(gameState.play.playClock, -600);
  EXPECT_EQ(gameState.play.judgeCursor, 0);
  EXPECT_EQ(gameState.play.greatCount + gameState.play.goodCount + gameState.play.missCount, 0);

  ChooseSong(0, 1);
  CallCapture calls;
  PlayFrame();
  EXPECT_EQ(gameState.scoreTally.pointsEarned, 0);
  EXPECT_EQ(gameState.scoreTally.pointsPossible, 0);
  const std::vector<std::string> counts = calls.Log().LinesNamed("DrawTextFormatted");
  ASSERT_EQ(counts.size(), 6u);
  for (int i : {1, 3, 5}) EXPECT_EQ(counts[i].substr(counts[i].size() - 5), "\"  0\"") << counts[i];
}

TEST_F(PlaysInARowTest, TwoHundredPlaysHoldNoMoreHandlesOrMemoryThanOne) {
  WriteSineOgg("load/music_0.ogg", 4410, 440, 0.5);
  WriteChart("load/score_0.sco", {{-400, {2}}, {-300, {3, 4}}});
  SetClipRect(0, 0, 1, 1);  // what is drawn does not matter here, and drawing takes the time
  WholePlay();
  const int images = LiveImageCount();
  const int sounds = LiveSoundCount();
  const size_t memory = HeapBytesInUse();
  EXPECT_EQ(sounds, 1);
  EXPECT_EQ(images, 6);
  for (int play = 2; play <= 200; ++play) WholePlay();
  EXPECT_EQ(LiveImageCount(), images);
  EXPECT_EQ(LiveSoundCount(), sounds);
  // A leaked music handle alone would hold its 17 KB of samples per play.
  EXPECT_LT(HeapBytesInUse(), memory + 256 * 1024);
}

}  // namespace
