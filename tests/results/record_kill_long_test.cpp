// The long form of the record file's kill test, outside the normal run (`ctest -L long`): a
// thousand saves killed at random moments, on a disk with room and on one that fills up at a
// random byte of the new file. Every round ends with the old file or the new one whole.
#include <gtest/gtest.h>

#include <cstdio>

#include "record_saves.h"

namespace {

TEST(RecordFileLong, AThousandKillsLeaveTheOldOrTheNewFile) {
  for (bool fullDisk : {false, true}) {
    KillOptions options;
    options.rounds = 1000;
    options.seed = fullDisk ? 4242u : 20261216u;
    options.fullDisk = fullDisk;
    const KillFigures figures = KillSaves(options);
    std::printf("record file, %s: %s\n", fullDisk ? "full disk" : "room on the disk",
                DescribeKills(figures).c_str());
    EXPECT_EQ(figures.torn, "");
    EXPECT_EQ(figures.rounds, 1000);
    EXPECT_EQ(figures.kills, 1000);
    EXPECT_GT(figures.sawFirst, 0);
    EXPECT_GT(figures.sawSecond, 0) << "no save finished before a kill: the test proved nothing";
  }
}

}  // namespace
