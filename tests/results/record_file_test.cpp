// The record file: what a save writes, when it writes, and what a load reads from any file.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "core/game_state.h"
#include "os/byte_order.h"
#include "record_fixture.h"
#include "results/record_file.h"
#include "shell/game.h"
#include "test_support.h"

namespace {

TEST_F(RecordFile, SavesTheWholeTableLittleEndianInFileOrder) {
  Play(2, 2, 123456, 130000);
  ASSERT_EQ(UpdateRecord(), 0);
  std::vector<uint8_t> expected(80, 0);
  expected[36] = 0x40, expected[37] = 0xE2, expected[38] = 0x01, expected[39] = 0x00;
  expected[44] = 8;  // 123456 of 130000 is 95 %
  EXPECT_EQ(ReadBytes("data/record.rec"), expected);
  EXPECT_EQ(gameState.recordTable.bestGrade[2][2], 8);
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
  EXPECT_EQ(gameState.recordTable.bestGrade[0][1], 6);

  Play(0, 1, 4001, 5000);
  ASSERT_EQ(UpdateRecord(), 0);
  RecordTable expected{};
  expected.bestScore[0][1] = 4001;
  expected.bestGrade[0][1] = 6;
  EXPECT_EQ(ReadBytes("data/record.rec"), RecordFileBytes(expected));
}

TEST_F(RecordFile, ZeroPointsNeverWriteAndLowerScoresKeepTheirGrade) {
  Play(4, 2, 0, 5000);
  EXPECT_EQ(UpdateRecord(), 0);
  EXPECT_FALSE(FileExists("data/record.rec"));
  EXPECT_EQ(gameState.recordTable.bestGrade[4][2], 0);

  Play(4, 2, 3000, 5000);
  ASSERT_EQ(UpdateRecord(), 0);
  Play(4, 2, 2000, 2000);  // perfect but lower: the entry keeps 3000 and its grade 3
  UpdateRecord();
  EXPECT_EQ(gameState.recordTable.bestScore[4][2], 3000);
  EXPECT_EQ(gameState.recordTable.bestGrade[4][2], 3);
}

TEST_F(RecordFile, LoadsEveryFieldFromItsOffset) {
  std::vector<uint8_t> bytes(80);
  for (size_t i = 0; i < 20; ++i) PutLe(bytes.data() + 4 * i, 1000 + i, 4);
  PutLe(bytes.data() + 64, static_cast<uint32_t>(-7), 4);  // a damaged score is taken as it stands
  WriteBytes("data/record.rec", bytes);
  ASSERT_EQ(LoadRecords(), 0);
  for (int s = 0; s < kSongCount; ++s) {
    if (s != 4) {
      EXPECT_EQ(gameState.recordTable.bestScore[s][1], 1000 + 4 * s);
    }
    EXPECT_EQ(gameState.recordTable.bestScore[s][2], 1001 + 4 * s);
    EXPECT_EQ(gameState.recordTable.bestGrade[s][1], 1002 + 4 * s);
    EXPECT_EQ(gameState.recordTable.bestGrade[s][2], 1003 + 4 * s);
  }
  EXPECT_EQ(gameState.recordTable.bestScore[4][1], -7);
}

TEST_F(RecordFile, ShortLongAndMissingFiles) {
  EXPECT_EQ(LoadRecords(), -1);
  EXPECT_EQ(ReadBytes("data/record.rec").size(), 0u);
  EXPECT_EQ(gameState.recordTable.bestScore[0][1], 0);

  // Six bytes: the first score whole, the low half of the second, everything else 0.
  WriteBytes("data/record.rec", std::vector<uint8_t>{0x10, 0x27, 0, 0, 0x34, 0x12});
  ASSERT_EQ(LoadRecords(), 0);
  EXPECT_EQ(gameState.recordTable.bestScore[0][1], 10000);
  EXPECT_EQ(gameState.recordTable.bestScore[0][2], 0x1234);
  EXPECT_EQ(gameState.recordTable.bestGrade[0][1], 0);
  EXPECT_EQ(gameState.recordTable.bestGrade[4][2], 0);

  std::vector<uint8_t> longer(100, 0x01);
  PutLe(longer.data() + 76, 9, 4);
  WriteBytes("data/record.rec", longer);
  ASSERT_EQ(LoadRecords(), 0);
  EXPECT_EQ(gameState.recordTable.bestGrade[4][2], 9);
  EXPECT_EQ(gameState.recordTable.bestScore[0][1], 0x01010101);
}

TEST(RecordFileFolder, WithoutTheDataFolderTheBestStaysInMemoryAndNoFolderIsMade) {
  InFolder folder(false);
  ResetProgramState();
  Play(1, 1, 2500, 5000);
  EXPECT_EQ(UpdateRecord(), -1);
  EXPECT_EQ(gameState.recordTable.bestScore[1][1], 2500);
  EXPECT_EQ(gameState.recordTable.bestGrade[1][1], 2);
  EXPECT_FALSE(FileExists("data"));
}

// The record path taken by a folder: the replace fails and the temporary file goes.
TEST_F(RecordFile, AFolderInTheRecordsPlaceFailsTheSaveAndLeavesNoTemporaryFile) {
  MakeDirs("data/record.rec");
  Play(3, 1, 1800, 2000);
  EXPECT_EQ(UpdateRecord(), -1);
  EXPECT_EQ(FolderNames("data"), std::vector<std::string>{"record.rec"});
}

}  // namespace
