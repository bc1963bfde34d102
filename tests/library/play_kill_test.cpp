// No finished play is ever lost: a process saving plays killed at random moments, thirty times
// here, a thousand in the long form (play_kill_long_test.cpp); and plays that a full disk keeps
// from opening are left where they are.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>

#include "library/play_store.h"
#include "play_kills.h"
#include "test_support.h"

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

// The first to open a database in WAL mode makes its 32 KiB shared index anew; under a smaller
// file-size limit that fails as on a full disk. The store must then fail to open, and no more:
// a sound store set aside, with no new one to copy its plays into, would be lost to the game.
TEST(PlayKills, PlaysThatAFullDiskKeepsFromOpeningAreLeftWhereTheyAre) {
  TempDir dir;
  const std::filesystem::path file = dir.path() / "plays.db";
  PlayRecord play;
  play.date = "2027-01-03T12:00:00Z";
  play.points = 123456;
  play.keyLog.assign(5000, '7');
  {
    PlayStore store;
    std::string notice, error;
    ASSERT_TRUE(store.Open(file, &notice, &error)) << error;
    ASSERT_TRUE(store.Save(&play, &error)) << error;
  }
  std::fflush(nullptr);
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    signal(SIGXFSZ, SIG_IGN);
    const rlimit limit{16384, 16384};
    if (setrlimit(RLIMIT_FSIZE, &limit) != 0) _exit(9);
    PlayStore store;
    std::string notice, error;
    const bool opened = store.Open(file, &notice, &error);
    _exit(opened ? 1 : !notice.empty() ? 2 : error.find("plays.db: ") == std::string::npos ? 3 : 0);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0) << "1 it opened (the limit did not bite), 2 a notice, 3 no error named the file";
  std::filesystem::path aside = file;
  aside += ".damaged-1";
  EXPECT_FALSE(std::filesystem::exists(aside)) << "a sound store set aside";
  PlayStore store;
  std::string notice, error;
  ASSERT_TRUE(store.Open(file, &notice, &error)) << error;
  EXPECT_EQ(notice, "");
  const std::vector<PlayRecord> all = store.All();
  ASSERT_EQ(all.size(), 1u);
  EXPECT_EQ(all[0].points, play.points);
  EXPECT_EQ(all[0].keyLog, play.keyLog);
}

}  // namespace

// A damaged store set aside when no new one can be made (here a disk that takes no byte more)
// comes back to its place, so that a later start copies its plays.
TEST(PlayKills, ADamagedStoreComesBackWhenNoNewOneCanBeMade) {
  TempDir dir;
  const std::filesystem::path file = dir.path() / "plays.db";
  const std::vector<uint8_t> noise(8192, 0x5A);
  WriteBytes(file.string(), noise);
  std::fflush(nullptr);
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    signal(SIGXFSZ, SIG_IGN);
    const rlimit limit{0, 0};
    if (setrlimit(RLIMIT_FSIZE, &limit) != 0) _exit(9);
    PlayStore store;
    std::string notice, error;
    const bool opened = store.Open(file, &notice, &error);
    _exit(opened ? 1 : error.find("no new store can be made") == std::string::npos ? 2 : 0);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0) << "1 it opened (the limit did not bite), 2 another error";
  EXPECT_EQ(ReadBytes(file.string()), noise) << "the damaged store is back in its place";
  std::filesystem::path aside = file;
  aside += ".damaged-1";
  EXPECT_FALSE(std::filesystem::exists(aside));

  PlayStore store;
  std::string notice, error;
  ASSERT_TRUE(store.Open(file, &notice, &error)) << error;
  EXPECT_NE(notice.find("set aside as plays.db.damaged-1"), std::string::npos) << notice;
  EXPECT_EQ(ReadBytes(aside.string()), noise);
}
