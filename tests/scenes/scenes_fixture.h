// What the scene tests share: a game folder with the title's and the song select's content, and
// whole headless runs in it driven by key scripts, with the state after every frame and the kit
// calls they make.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>

#include "core/game_state.h"
#include "recorded_run.h"
#include "scenes/song_select_scene.h"
#include "scenes/title_scene.h"
#include "shell/game.h"
#include "sim.h"
#include "test_support.h"

// The state after one frame; `scene` is the scene the frame ran, `next` the one after it.
struct Snapshot {
  GameScene scene, next;
  int32_t titleSlide;
  SelectStep selectState;
  int32_t cursorSong, wheelOffset, chosenLevel, songIndex, level;
};

using GameRun = RecordedRun<Snapshot>;

inline int FirstFrameOf(const GameRun& run, GameScene scene) {
  for (size_t f = 0; f < run.frames.size(); ++f)
    if (run.frames[f].scene == scene) return static_cast<int>(f);
  return -1;
}

class GameFolder : public ::testing::Test {
 protected:
  void SetUp() override {
    MakeDirs(dir_ / "load");
    MakeDirs(dir_ / "data");
    const std::string game = dir_.path().string();
    WriteSolidPicture(game, kTitlePicture1, 0xFFFF0000, 120, 60);
    WriteSolidPicture(game, kTitlePicture2, 0xFF0000FF, 120, 60);
    WriteSolidPicture(game, kSongPanelPicture, 0xFFE0E0E0, 220, 70);
    WriteSolidPicture(game, kMiniDigitPicture, 0xFF202020);
    WriteSolidPicture(game, kRankPicture, 0xFF804000);
    WriteSolidPicture(game, kLevelPicture, 0xFF008080);
    WriteSineOgg(dir_ / "load/title.ogg", 22050, 440, 0.2);
    for (int song = 0; song < kSongCount; ++song)
      WriteSineOgg(dir_ / ("load/demomusic_" + std::to_string(song) + ".ogg"), 22050, 330, 0.2);
  }

  // onFrame may change the game's state after each frame.
  GameRun RunKeys(const std::string& keys, int frames,
                  const std::function<void(int)>& onFrame = nullptr) {
    GameRun run;
    SimOptions options;
    options.dir = dir_.path().string();
    options.keysText = keys;
    options.frames = frames;
    options.afterFrame = onFrame;
    run.Run(options, [](GameScene scene) {
      const SongSelectState& s = gameState.select;
      return Snapshot{scene, gameState.currentScene, gameState.title.titleSlide, s.selectState,
                      s.cursorSong, s.wheelOffset, s.chosenLevel,
                      gameState.songSelection.songIndex, gameState.songSelection.level};
    });
    EXPECT_TRUE(run.result.ok) << run.result.error;
    return run;
  }

  TempDir dir_;
};

// Keys that leave the title on frame 80 and let Enter go in the first select frame, 81.
inline const std::string kThroughTitle = "0 +ENTER\n81 -ENTER\n";
