// The record file against a full disk, a kill in the middle of a save and a folder the player
// cannot write, in child processes.
#include <fcntl.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <functional>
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
  const std::vector<uint8_t> firstBytes = FileBytesOf(first), secondBytes = FileBytesOf(second);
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
  // The next start clears what the kills left.
  LoadRecords();
  EXPECT_EQ(FolderNames("data"), std::vector<std::string>{"record.rec"});
}

// What a child process of the test reports: its exit status and what it wrote to standard error.
struct ChildRun {
  int status;
  std::string told;
};

// Runs body in a child that is not root (nobody, when the test runs as root): a read-only
// folder stops only such a user. Status 77: the child could not leave root.
ChildRun RunAsNonRoot(const std::string& toldPath, const std::function<int()>& body) {
  const pid_t child = fork();
  if (child == 0) {
    const int told = open(toldPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (told < 0 || dup2(told, 2) < 0) _exit(76);
    if (geteuid() == 0 && (setgroups(0, nullptr) != 0 || setgid(65534) != 0 || setuid(65534) != 0))
      _exit(77);
    _exit(body());
  }
  int status = 0;
  if (child < 0 || waitpid(child, &status, 0) != child || !WIFEXITED(status)) return {-1, ""};
  const std::vector<uint8_t> told = ReadBytes(toldPath);
  return {WEXITSTATUS(status), std::string(told.begin(), told.end())};
}

TEST(RecordFileFolder, AReadOnlyDataFolderIsReportedAndTheBestKeptAndTriedAgain) {
  InFolder folder;
  const std::string toldPath = folder.dir() / "told.txt";
  ASSERT_EQ(chmod(folder.dir().path().c_str(), 0777), 0);
  ASSERT_EQ(chmod("data", 0555), 0);
  const ChildRun run = RunAsNonRoot(toldPath, [] {
    ResetProgramState();
    Play(2, 1, 3000, 5000);
    if (UpdateRecord() != -1) return 1;
    if (gameState.recordTable.bestScore[2][1] != 3000 || gameState.recordTable.bestGrade[2][1] != 3)
      return 2;
    Play(2, 1, 100, 5000);  // no new best, yet the table is saved again
    if (UpdateRecord() != -1) return 3;
    return SaveUnsavedRecords() == -1 ? 0 : 4;
  });
  if (run.status == 77) GTEST_SKIP() << "the test cannot run a child as a user other than root";
  EXPECT_EQ(run.status, 0) << run.told;
  const std::string line =
      "lumaroc: the best records could not be saved to data/record.rec: Permission denied";
  size_t lines = 0;
  for (size_t at = run.told.find(line); at != std::string::npos; at = run.told.find(line, at + 1))
    ++lines;
  EXPECT_EQ(lines, 3u) << run.told;
  EXPECT_TRUE(FolderNames("data").empty());
}

}  // namespace
