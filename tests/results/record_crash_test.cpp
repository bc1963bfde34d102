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
#include <string>
#include <vector>

#include "record_fixture.h"
#include "record_saves.h"
#include "results/record_file.h"
#include "results/result_scene.h"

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
TEST(RecordFileKills, KilledWhileSavingLeavesTheOldOrTheNewFile) {
  const KillFigures figures = KillSaves(KillOptions{});
  std::printf("record file: %s\n", DescribeKills(figures).c_str());
  EXPECT_EQ(figures.torn, "");
  EXPECT_EQ(figures.rounds, 100);
  EXPECT_EQ(figures.kills, 100);
  EXPECT_GT(figures.sawSecond, 0) << "no save finished before a kill: the test proved nothing";
  EXPECT_GT(figures.sawFirst, 0);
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


// A data/ the player cannot write is told once, as the game starts; the saves that then fail say
// nothing more, and the end of the run names the best scores lost and where, only when a play
// in fact set one.
TEST(RecordFileFolder, AReadOnlyDataFolderIsToldAtStartAndAtTheEndOnlyWhenABestIsLost) {
  struct Case {
    const char* name;
    int earned;  // 0: no play beats the file's best
    const char* lost;
  };
  const Case cases[] = {
      {"a new best", 3000, "and are lost: song 3 level 1: 3000 points"},
      {"no new best", 0, nullptr},
  };
  for (const Case& c : cases) {
    InFolder folder;
    const std::string toldPath = folder.dir() / "told.txt";
    ASSERT_EQ(chmod(folder.dir().path().c_str(), 0777), 0);
    ASSERT_EQ(chmod("data", 0555), 0);
    const ChildRun run = RunAsNonRoot(toldPath, [&c] {
      ResetProgramState();
      LoadRecords();
      Play(2, 1, c.earned, 5000);
      if (UpdateRecord() != (c.earned > 0 ? -1 : 0)) return 1;
      SaveRecordsAtExit();
      TellLostRecords();
      return 0;
    });
    if (run.status == 77) GTEST_SKIP() << "the test cannot run a child as a user other than root";
    EXPECT_EQ(run.status, 0) << c.name << run.told;
    const std::string startLine = "lumaroc: the folder data cannot be written (Permission denied): "
                                  "the best scores of this session cannot be saved\n";
    EXPECT_EQ(run.told.find(startLine), run.told.rfind(startLine)) << c.name << run.told;
    EXPECT_NE(run.told.find(startLine), std::string::npos) << c.name << run.told;
    EXPECT_EQ(run.told.find("could not be saved to data/record.rec"), std::string::npos) << run.told;
    const size_t lostAt = run.told.find("lumaroc: the best scores of this session could not be "
                                        "saved in " + folder.dir().text() + "/data ");
    if (c.lost == nullptr) {
      EXPECT_EQ(lostAt, std::string::npos) << c.name << run.told;
    } else {
      ASSERT_NE(lostAt, std::string::npos) << c.name << run.told;
      EXPECT_NE(run.told.find(c.lost, lostAt), std::string::npos) << c.name << run.told;
    }
  }
}

}  // namespace
