// A whole round of the game on content damaged in one way.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "game_content.h"
#include "test_support.h"

// Makes the content in a fresh folder, damages its load/ folder, and expects a round of song 1 on
// level 2 to play through to the result and back; what names the damage in failures.
inline void ExpectPlayThroughDamage(const std::string& what,
                                    const std::function<void(const std::string& load)>& damage) {
  TempDir dir;
  WriteContentSet(dir.path().string());
  MakeDirs(dir / "data");
  damage(dir / "load");
  const GameRound round = PlayRound(dir.path().string(), 1, 2);
  EXPECT_EQ(round.sim.exitCode, 0) << what;
  EXPECT_EQ(round.playedSong, 1) << what;
  EXPECT_TRUE(round.reachedResult) << what;
  EXPECT_TRUE(round.backToSelect) << what;
}
