// The title scene in whole headless runs: when Enter is honoured, what it loads and draws, and its
// music stopped on leaving.
#include "scenes_fixture.h"

namespace {

TEST_F(GameFolder, TitleHonoursEnterOnlyOnceThePicturesRest) {
  struct Case {
    const char* keys;
    int leavingFrame;
  } cases[] = {
      {"0 +ENTER\n", 80},
      {"10 +ENTER\n20 -ENTER\n100 +ENTER\n", 100},  // a press during the slide is lost
      {"79 +ENTER\n80 -ENTER\n90 +ENTER\n", 90},
  };
  for (const Case& c : cases) {
    const GameRun run = RunKeys(c.keys, 120);
    ASSERT_GT(run.frames.size(), static_cast<size_t>(c.leavingFrame)) << c.keys;
    for (int f = 0; f < c.leavingFrame; ++f) {
      EXPECT_EQ(run.frames[f].next, SceneTitle) << c.keys << " frame " << f;
      EXPECT_EQ(run.frames[f].titleSlide, f < 80 ? 4 * (f + 1) : 320) << c.keys << " frame " << f;
    }
    EXPECT_EQ(run.frames[c.leavingFrame].next, SceneSelect) << c.keys;
    EXPECT_EQ(run.frames[c.leavingFrame].titleSlide, 320);
  }
}

TEST_F(GameFolder, TitleLoadsOnceDrawsBothPicturesAndStopsItsMusicOnLeaving) {
  const GameRun run = RunKeys("0 +ENTER\n", 82);
  EXPECT_EQ(run.calls.Named(0, "LoadSound").size(), 1u);
  EXPECT_EQ(run.calls.Named(1, "LoadSound").size(), 0u);
  const std::vector<LoggedCall> start = run.calls.Named(0, "StartSound");
  ASSERT_EQ(start.size(), 1u);
  EXPECT_EQ(start[0].args, (std::vector<std::string>{"snd:load/title.ogg", "3", "1"}));
  for (int f : {0, 40, 80}) {
    const std::vector<LoggedCall> pictures = run.calls.Named(f, "DrawImageRotated");
    ASSERT_EQ(pictures.size(), 2u) << "frame " << f;
    EXPECT_EQ(pictures[0].args[0], std::to_string(4 * f));
    EXPECT_EQ(pictures[1].args[0], std::to_string(640 - 4 * f));
    EXPECT_EQ(pictures[0].args[1], "100");
    EXPECT_EQ(pictures[0].args[4], "img:load/title1.png#0");
    EXPECT_EQ(pictures[1].args[4], "img:load/title2.png#0");  // the second on top
  }
  EXPECT_EQ(run.calls.Named(79, "StopSound").size(), 0u);
  ASSERT_EQ(run.calls.Named(80, "StopSound").size(), 1u);
  ASSERT_EQ(run.calls.Named(80, "ReleaseSound").size(), 1u);
  EXPECT_EQ(run.calls.Named(80, "ReleaseSound")[0].args[0], "snd:load/title.ogg");
}

}  // namespace
