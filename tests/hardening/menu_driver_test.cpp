// The menu driver that the soak, the benches and the hardening rounds share: it takes the game
// to each chosen play in turn, from the title and from each result, and stops on the select.
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "core/game_state.h"
#include "game_content.h"
#include "menu_driver.h"
#include "platform/headless_host.h"
#include "sim.h"
#include "test_support.h"

namespace {

TEST(MenuDriver, PlaysEachChoiceInTurnAndEndsOnTheSelect) {
  TempDir dir;
  WriteContentSet(dir.path().string());
  MakeDirs(dir / "data");
  // Up the wheel and back, the same song twice, and both levels after one another.
  const std::vector<PlayChoice> choices = {{3, 2}, {0, 1}, {0, 2}, {4, 1}};
  MenuDriver driver(choices);
  std::vector<std::pair<int, int>> played;
  int earned = 0;
  bool finished = false;
  SimOptions options;
  options.dir = dir.path().string();
  options.frames = 40000;
  options.gameKeys = [&driver](int frame) { return driver.KeysForFrame(frame); };
  GameScene sceneOfFrame = SceneTitle;
  options.afterFrame = [&](int) {
    if (sceneOfFrame != ScenePlay && gameState.currentScene == ScenePlay)
      played.push_back({gameState.songSelection.songIndex, gameState.songSelection.level});
    if (sceneOfFrame == ScenePlay && gameState.currentScene == SceneResult)
      earned += gameState.scoreTally.pointsEarned;
    sceneOfFrame = gameState.currentScene;
    if (driver.Finished() && !finished) {
      finished = true;
      RequestHeadlessQuit();
    }
  };
  const SimResult result = RunSim(options);
  ASSERT_TRUE(result.ok) << result.error;
  std::vector<std::pair<int, int>> wanted;
  for (const PlayChoice& c : choices) wanted.push_back({c.song, c.level});
  EXPECT_EQ(played, wanted);
  EXPECT_TRUE(finished);
  EXPECT_EQ(driver.PlayIndex(), choices.size());
  EXPECT_EQ(result.finalScene, SceneSelect);
  // The autoplay plays every row of the content's chart Great: six rows of 500 points a play.
  EXPECT_EQ(earned, 6 * 500 * static_cast<int>(choices.size()));
}

}  // namespace
