// The long form of the library plays' kill test, outside the normal run (`ctest -L long`): a
// thousand kills of a process saving plays, on a disk with room and on one that fills up.
#include <gtest/gtest.h>

#include <cstdio>

#include "play_kills.h"

namespace {

TEST(PlayKillsLong, AThousandKillsLoseNoPlayAndLeaveDatabasesThatOpen) {
  for (bool fullDisk : {false, true}) {
    PlayKillOptions options;
    options.rounds = 1000;
    options.seed = fullDisk ? 7u : 20270103u;
    options.fullDisk = fullDisk;
    const PlayKillFigures figures = KillPlaySaves(options);
    std::printf("library plays, %s: %s\n", fullDisk ? "full disk" : "room on the disk", DescribePlayKills(figures).c_str());
    EXPECT_EQ(figures.fault, "");
    EXPECT_EQ(figures.rounds, 1000);
    EXPECT_EQ(figures.kills, 1000);
    EXPECT_GT(figures.playsTold, 0) << "no save returned before a kill: the test proved nothing";
    EXPECT_GE(figures.playsKept, figures.playsTold);
  }
}

}  // namespace
