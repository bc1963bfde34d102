// Grading, the record file and its crash safety, and the result scene in whole headless runs.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "results/grading.h"
#include "results/image_cells.h"
#include "results/record_file.h"
#include "results/result_scene.h"
#include "shell/game.h"
#include "shell/shared_state.h"
#include "sim.h"
#include "test_support.h"

namespace {

// Runs the test inside a fresh folder (with `data/` unless told otherwise) and goes back after.
class InFolder {
 public:
  explicit InFolder(bool withData = true) {
    if (withData) MakeDirs(dir_ / "data");
    saved_ = std::filesystem::current_path();
    std::filesystem::current_path(dir_.path());
  }
  ~InFolder() { std::filesystem::current_path(saved_); }
  const TempDir& dir() const { return dir_; }

 private:
  TempDir dir_;
  std::filesystem::path saved_;
};

std::vector<std::string> FolderNames(const std::string& path) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(path))
    names.push_back(entry.path().filename().string());
  return names;
}

void PutLe32(std::vector<uint8_t>& bytes, size_t at, uint32_t value) {
  for (int i = 0; i < 4; ++i) bytes[at + i] = static_cast<uint8_t>(value >> (8 * i));
}

// The 80 bytes the game writes for a table.
std::vector<uint8_t> FileBytesOf(const RecordTable& table) {
  std::vector<uint8_t> bytes(80);
  for (int s = 0; s < kSongCount; ++s) {
    PutLe32(bytes, 16 * s + 0, static_cast<uint32_t>(table.bestScore[s][1]));
    PutLe32(bytes, 16 * s + 4, static_cast<uint32_t>(table.bestScore[s][2]));
    PutLe32(bytes, 16 * s + 8, static_cast<uint32_t>(table.bestGrade[s][1]));
    PutLe32(bytes, 16 * s + 12, static_cast<uint32_t>(table.bestGrade[s][2]));
  }
  return bytes;
}

void Play(int song, int level, int earned, int possible) {
  songSelection = {song, level};
  scoreTally = {earned, possible};
}

// ---- grading ----

struct GradeCase {
  int32_t earned, possible;
  RankGrade grade;
};

TEST(Grading, PlayGradeAtEveryThresholdEdge) {
  const GradeCase cases[] = {
      {5000, 5000, 9}, {4999, 5000, 8}, {4500, 5000, 8}, {4499, 5000, 7}, {4250, 5000, 7},
      {4249, 5000, 6}, {4000, 5000, 6}, {3999, 5000, 5}, {3750, 5000, 5}, {3749, 5000, 4},
      {3500, 5000, 4}, {3499, 5000, 3}, {3000, 5000, 3}, {2999, 5000, 2}, {2500, 5000, 2},
      {2499, 5000, 1}, {0, 5000, 1},    {9, 10, 8},       {17, 20, 7},     {301, 500, 3},
      // One Good instead of a Great: 8 from P = 2000 on, below that the share falls under 90 %.
      {1801, 2000, 8}, {1301, 1500, 7}, {500, 500, 9},
      // Nothing possible.
      {0, 0, 0},       {700, 0, 0},     {0, -500, 0},
  };
  for (const GradeCase& c : cases) {
    scoreTally = {c.earned, c.possible};
    shownScore = -1;
    GradePlay();
    EXPECT_EQ(playGrade, c.grade) << c.earned << " of " << c.possible;
    EXPECT_EQ(shownScore, (c.possible > 0 || (c.earned == c.possible && c.possible != 0)) ? c.earned : 0)
        << c.earned << " of " << c.possible;
  }
}

TEST(Grading, RecordGradeMatchesPlayGradeAndHasNoTestOnPossible) {
  for (const GradeCase& c : std::vector<GradeCase>{{4500, 5000, 8}, {4499, 5000, 7}, {301, 500, 3},
                                                   {5000, 5000, 9}, {0, 0, 9}}) {
    recordTable = {};
    Play(3, 2, c.earned, c.possible);
    recordTable.bestScore[3][2] = c.earned;
    GradeRecord();
    EXPECT_EQ(recordTable.bestGrade[3][2], c.grade) << c.earned << " of " << c.possible;
    EXPECT_EQ(recordTable.bestGrade[3][1], 0);
  }
}

TEST(ImageCells, DigitPlacesAndCellsStayInsideTheTenCells) {
  EXPECT_EQ(DigitAtPlace(0, 0), 0);
  EXPECT_EQ(DigitAtPlace(0, 1), -1);
  EXPECT_EQ(DigitAtPlace(123456, 0), 6);
  EXPECT_EQ(DigitAtPlace(123456, 5), 1);
  EXPECT_EQ(DigitAtPlace(123456, 6), -1);
  EXPECT_EQ(DigitAtPlace(1000000, 6), 1);
  EXPECT_EQ(DigitAtPlace(1000000, 0), 0);
  EXPECT_EQ(DigitAtPlace(12345678, 6), 2);  // only the last seven digits show
  EXPECT_EQ(DigitAtPlace(12345678, 7), -1);
  EXPECT_EQ(DigitAtPlace(2147483647, 6), 7);
  for (int place = 0; place < 7; ++place) EXPECT_EQ(DigitAtPlace(-5, place), -1);
  const int32_t cells[10] = {10, 11, 12, 13, 14, 15, 16, 17, 18, 19};
  EXPECT_EQ(CellOrNone(cells, 10, 0), 10);
  EXPECT_EQ(CellOrNone(cells, 10, 9), 19);
  EXPECT_EQ(CellOrNone(cells, 10, 10), -1);
  EXPECT_EQ(CellOrNone(cells, 10, -1), -1);
}

// ---- the record file ----

class RecordFile : public ::testing::Test {
 protected:
  void SetUp() override { ResetProgramState(); }
  InFolder folder_;
};

TEST_F(RecordFile, SavesTheWholeTableLittleEndianInFileOrder) {
  Play(2, 2, 123456, 130000);
  ASSERT_EQ(UpdateRecord(), 0);
  std::vector<uint8_t> expected(80, 0);
  expected[36] = 0x40, expected[37] = 0xE2, expected[38] = 0x01, expected[39] = 0x00;
  expected[44] = 8;  // 123456 of 130000 is 95 %
  EXPECT_EQ(ReadBytes("data/record.rec"), expected);
  EXPECT_EQ(recordTable.bestGrade[2][2], 8);
  EXPECT_EQ(FolderNames("data"), std::vector<std::string>{"record.rec"});
}

TEST_F(RecordFile, ATieWritesNothingAndOnePointMoreRewritesAll80Bytes) {
  Play(0, 1, 4000, 5000);
  ASSERT_EQ(UpdateRecord(), 0);
  const std::vector<uint8_t> marker(80, 0xAA);
  WriteBytes("data/record.rec", marker);
  Play(0, 1, 4000, 4000);  // a perfect play with the same points: no new best, no new grade
  EXPECT_EQ(UpdateRecord(), 0);
  EXPECT_EQ(ReadBytes("data/record.rec"), marker);
  EXPECT_EQ(recordTable.bestGrade[0][1], 6);

  Play(0, 1, 4001, 5000);
  ASSERT_EQ(UpdateRecord(), 0);
  RecordTable expected{};
  expected.bestScore[0][1] = 4001;
  expected.bestGrade[0][1] = 6;
  EXPECT_EQ(ReadBytes("data/record.rec"), FileBytesOf(expected));
}

TEST_F(RecordFile, ZeroPointsNeverWriteAndLowerScoresKeepTheirGrade) {
  Play(4, 2, 0, 5000);
  EXPECT_EQ(UpdateRecord(), 0);
  EXPECT_FALSE(FileExists("data/record.rec"));
  EXPECT_EQ(recordTable.bestGrade[4][2], 0);

  Play(4, 2, 3000, 5000);
  ASSERT_EQ(UpdateRecord(), 0);
  Play(4, 2, 2000, 2000);  // perfect but lower: the entry keeps 3000 and its grade 3
  UpdateRecord();
  EXPECT_EQ(recordTable.bestScore[4][2], 3000);
  EXPECT_EQ(recordTable.bestGrade[4][2], 3);
}

TEST_F(RecordFile, LoadsEveryFieldFromItsOffset) {
  std::vector<uint8_t> bytes(80);
  for (size_t i = 0; i < 20; ++i) PutLe32(bytes, 4 * i, static_cast<uint32_t>(1000 + i));
  PutLe32(bytes, 64, static_cast<uint32_t>(-7));  // a damaged score is taken as it stands
  WriteBytes("data/record.rec", bytes);
  ASSERT_EQ(LoadRecords(), 0);
  for (int s = 0; s < kSongCount; ++s) {
    if (s != 4) {
      EXPECT_EQ(recordTable.bestScore[s][1], 1000 + 4 * s);
    }
    EXPECT_EQ(recordTable.bestScore[s][2], 1001 + 4 * s);
    EXPECT_EQ(recordTable.bestGrade[s][1], 1002 + 4 * s);
    EXPECT_EQ(recordTable.bestGrade[s][2], 1003 + 4 * s);
  }
  EXPECT_EQ(recordTable.bestScore[4][1], -7);
}

TEST_F(RecordFile, ShortLongAndMissingFiles) {
  EXPECT_EQ(LoadRecords(), -1);
  EXPECT_EQ(ReadBytes("data/record.rec").size(), 0u);
  EXPECT_EQ(recordTable.bestScore[0][1], 0);

  // Six bytes: the first score whole, the low half of the second, everything else 0.
  WriteBytes("data/record.rec", {0x10, 0x27, 0, 0, 0x34, 0x12});
  ASSERT_EQ(LoadRecords(), 0);
  EXPECT_EQ(recordTable.bestScore[0][1], 10000);
  EXPECT_EQ(recordTable.bestScore[0][2], 0x1234);
  EXPECT_EQ(recordTable.bestGrade[0][1], 0);
  EXPECT_EQ(recordTable.bestGrade[4][2], 0);

  std::vector<uint8_t> longer(100, 0x01);
  PutLe32(longer, 76, 9);
  WriteBytes("data/record.rec", longer);
  ASSERT_EQ(LoadRecords(), 0);
  EXPECT_EQ(recordTable.bestGrade[4][2], 9);
  EXPECT_EQ(recordTable.bestScore[0][1], 0x01010101);
}

TEST(RecordFileFolder, WithoutTheDataFolderTheBestStaysInMemoryAndNoFolderIsMade) {
  InFolder folder(false);
  ResetProgramState();
  Play(1, 1, 2500, 5000);
  EXPECT_EQ(UpdateRecord(), -1);
  EXPECT_EQ(recordTable.bestScore[1][1], 2500);
  EXPECT_EQ(recordTable.bestGrade[1][1], 2);
  EXPECT_FALSE(FileExists("data"));
}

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

  // The record path taken by a folder: the rename fails and the temporary file goes.
  std::filesystem::remove("data/record.rec");
  MakeDirs("data/record.rec");
  Play(3, 1, 1800, 2000);
  EXPECT_EQ(UpdateRecord(), -1);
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
  first.bestScore[0][1] = 4500, first.bestGrade[0][1] = 8;   // 4500 of 5000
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
        recordTable = even ? second : first;
        recordTable.bestScore[0][1] = 0;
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
  std::printf("record file: %d kills during saves survived (first table %d, second %d), %zu "
              "temporary files left by the kills\n",
              kills, sawFirst, sawSecond, FolderNames("data").size() - 1);
  EXPECT_EQ(kills, 100);
  EXPECT_GT(sawSecond, 0) << "no save finished before a kill: the test proved nothing";
  EXPECT_GT(sawFirst, 0);
}

}  // namespace
