// No finished play is ever lost: a process saving plays killed at random moments, thirty times
// here, a thousand in the long form (play_kill_long_test.cpp).
#include <gtest/gtest.h>

#include <cstdio>

#include "play_kills.h"

namespace {

TEST(PlayKills, KilledWhileSavingLosesNoPlayWhoseSaveReturned) {
  for (bool fullDisk : {false, true}) {
    PlayKillOptions options;
    options.fullDisk = fullDisk;
    const PlayKillFigures figures = KillPlaySaves(options);
    std::printf("library plays, %s: %s\n", fullDisk ? "full disk" : "room on the disk", DescribePlayKills(figures).c_str());
    EXPECT_EQ(figures.fault, "");
    EXPECT_EQ(figures.kills, options.rounds);
    EXPECT_GT(figures.playsTold, 0) << "no save returned before a kill: the test proved nothing";
    EXPECT_GE(figures.playsKept, figures.playsTold);
  }
}

}  // namespace
