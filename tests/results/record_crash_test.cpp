// The record file against a full disk and a kill in the middle of a save, in child processes.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "record_fixture.h"
#include "results/record_file.h"

namespace {

// A save that cannot finish leaves the old file as it was and no temporary file behind.
TEST_F(RecordFile, AFailedSaveKeepsTheOldFileWhole) {
  Play(3, 1, 1000, 2000);
  ASSERT_EQ(UpdateRecord(), 0);
  const std::vector<uint8_t> old = ReadBytes("data/record.rec");

  // A file size limit of 40 bytes: the new file's write comes up short, as on a full disk.
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    signal(SIGXFSZ, SIG_IGN);
    const rlimit limit{40, 40};
    setrlimit(RLIMIT_FSIZE, &limit);
    Play(3, 1, 1500, 2000);
    _exit(UpdateRecord() == -1 ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0) << "the short write was reported as a success";
  EXPECT_EQ(ReadBytes("data/record.rec"), old);
  EXPECT_EQ(FolderNames("data"), std::vector<std::string>{"record.rec"});
}

// A process killed at any moment of a save leaves either the old file or the new one.
TEST_F(RecordFile, KilledWhileSavingLeavesTheOldOrTheNewFile) {
  RecordTable first{}, second{};
  for (int s = 0; s < kSongCount; ++s)
    for (int l = 1; l <= 2; ++l) {
      first.bestScore[s][l] = 1000 * s + l;
      first.bestGrade[s][l] = 1 + s;
      second.bestScore[s][l] = 7000 + 100 * s + l;
      second.bestGrade[s][l] = 9 - s;
    }
  // Song 0 level 1 is the entry each save sets; its grade follows from E of P.
  first.bestScore[0][1] = 4500, first.bestGrade[0][1] = 8;    // 4500 of 5000
  second.bestScore[0][1] = 5000, second.bestGrade[0][1] = 9;  // 5000 of 5000
  const std::vector<uint8_t> firstBytes = RecordFileBytes(first), secondBytes = RecordFileBytes(second);
  WriteBytes("data/record.rec", firstBytes);

  std::mt19937 random(20261215);
  std::uniform_int_distribution<int> delayMicroseconds(0, 15000);
  int kills = 0, sawFirst = 0, sawSecond = 0;
  bool onDiskFirst = true;
  for (int round = 0; round < 100; ++round) {
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      // Each save replaces the other table, starting with the one not on the disk.
      for (int i = onDiskFirst ? 0 : 1;; ++i) {
        const bool even = i % 2 == 0;
        gameState.recordTable = even ? second : first;
        gameState.recordTable.bestScore[0][1] = 0;
        Play(0, 1, even ? 5000 : 4500, 5000);
        UpdateRecord();
      }
    }
    usleep(static_cast<useconds_t>(delayMicroseconds(random)));
    kill(child, SIGKILL);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    if (WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) ++kills;
    const std::vector<uint8_t> now = ReadBytes("data/record.rec");
    const bool isFirst = now == firstBytes, isSecond = now == secondBytes;
    ASSERT_TRUE(isFirst || isSecond) << "round " << round << ": " << now.size() << " bytes";
    onDiskFirst = isFirst;
    sawFirst += isFirst;
    sawSecond += isSecond;
  }
  std::printf(
      "record file: %d kills during saves survived (first table %d, second %d), %zu "
      "temporary files left by the kills\n",
      kills, sawFirst, sawSecond, FolderNames("data").size() - 1);
  EXPECT_EQ(kills, 100);
  EXPECT_GT(sawSecond, 0) << "no save finished before a kill: the test proved nothing";
  EXPECT_GT(sawFirst, 0);
}

}  // namespace
