// The simulator's autoplay: every row of a playable chart judged Great, on both levels.
#include <algorithm>

#include "play/chart.h"
#include "play_fixture.h"
#include "shell/game.h"

namespace {

TEST(AutoplayTest, EveryRowIsGreatOnBothLevels) {
  // Rows six frames apart, same directions at least sixteen apart on either level; two-note
  // rows; a note in a lane without a direction beside one with.
  std::vector<ChartRow> rows = {{-400, {2}}};
  for (int k = 0; k < 32; ++k) rows.push_back({100 + 6 * k, {k % 8}});
  rows.push_back({400, {0, 3}});
  rows.push_back({420, {1, 6}});
  rows.push_back({440, {2, 5}});
  rows.push_back({460, {7}});
  rows.push_back({480, {9, 1}});
  const int32_t total = static_cast<int32_t>(rows.size()) * 500;

  for (int level : {1, 2}) {
    SCOPED_TRACE(level);
    TempDir dir;
    MakeDirs(dir / "load");
    WriteChart(dir / "load/score_0.sco", rows);
    WriteSineOgg(dir / "load/music_0.ogg", 9 * 44100, 0, 0);
    SimOptions options;
    options.dir = dir.path().string();
    options.autoplay = true;
    options.frames = 100000;
    int greats = 0, others = 0;
    const SimPlay play = RunSimPlay(options, level, [&](int) {
      greats = std::max(greats, gameState.play.greatCount);
      others = std::max(others, gameState.play.goodCount + gameState.play.missCount);
    });
    ASSERT_TRUE(play.result.ok) << play.result.error;
    EXPECT_GT(play.playFrames, 601 + 480);
    EXPECT_EQ(greats, static_cast<int>(rows.size()));
    EXPECT_EQ(others, 0);
    EXPECT_EQ(gameState.scoreTally.pointsPossible, total);
    EXPECT_EQ(gameState.scoreTally.pointsEarned, total);
  }
}

}  // namespace
