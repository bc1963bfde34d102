// The record file: what a save writes, when it writes, where it goes, saves that fail, and what
// a load reads from any file.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "core/game_state.h"
#include "os/byte_order.h"
#include "os/log.h"
#include "record_fixture.h"
#include "results/grading.h"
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
  // Each score and each grade its own value, so that a field read from another's offset shows.
  std::vector<uint8_t> bytes(80);
  for (size_t s = 0; s < 5; ++s) {
    PutLe(bytes.data() + 16 * s + 0, static_cast<uint32_t>(1000 + 4 * s), 4);
    PutLe(bytes.data() + 16 * s + 4, static_cast<uint32_t>(1001 + 4 * s), 4);
    PutLe(bytes.data() + 16 * s + 8, static_cast<uint32_t>(2 * s), 4);
    PutLe(bytes.data() + 16 * s + 12, static_cast<uint32_t>(2 * s + 1), 4);
  }
  WriteBytes("data/record.rec", bytes);
  ASSERT_EQ(LoadRecords(), 0);
  for (int s = 0; s < kSongCount; ++s) {
    EXPECT_EQ(gameState.recordTable.bestScore[s][1], 1000 + 4 * s);
    EXPECT_EQ(gameState.recordTable.bestScore[s][2], 1001 + 4 * s);
    EXPECT_EQ(gameState.recordTable.bestGrade[s][1], 2 * s);
    EXPECT_EQ(gameState.recordTable.bestGrade[s][2], 2 * s + 1);
  }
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

  // A longer file: a whole table, then bytes that would be a damaged value if they were read.
  RecordTable table{};
  table.bestScore[0][1] = 0x010101, table.bestGrade[4][2] = 9;
  std::vector<uint8_t> longer = RecordFileBytes(table);
  longer.resize(100, 0xFF);
  WriteBytes("data/record.rec", longer);
  testing::internal::CaptureStderr();
  ASSERT_EQ(LoadRecords(), 0);
  EXPECT_TRUE(RecordLines(testing::internal::GetCapturedStderr()).empty());
  EXPECT_EQ(gameState.recordTable.bestGrade[4][2], 9);
  EXPECT_EQ(gameState.recordTable.bestScore[0][1], 0x010101);
}

// ---- where saves go, and saves that fail ----

TEST(RecordFileFolder, AMissingDataFolderIsMadeBySaving) {
  InFolder folder(false);
  ResetProgramState();
  Play(1, 1, 2500, 5000);
  testing::internal::CaptureStderr();
  EXPECT_EQ(UpdateRecord(), 0);
  EXPECT_TRUE(RecordLines(testing::internal::GetCapturedStderr()).empty());
  RecordTable expected{};
  expected.bestScore[1][1] = 2500, expected.bestGrade[1][1] = 2;
  EXPECT_EQ(ReadBytes("data/record.rec"), RecordFileBytes(expected));
}

// A folder "data" the game cannot make, since a file has the name: the save fails, says so with
// the reason on standard error and in the kit's log, keeps the best, and is made at the next
// chance once the way is clear.
TEST(RecordFileFolder, AFailedSaveIsReportedAndMadeAtTheNextChance) {
  const std::string kInTheWay = "a file where the folder should be";
  struct Chance {
    const char* name;
    std::function<int32_t()> take;
  };
  const Chance chances[] = {
      {"the next result, with no new best",
       [] {
         Play(1, 2, 10, 5000);
         return UpdateRecord();
       }},
      {"the end of the run", [] { return SaveUnsavedRecords(); }},
  };
  for (const Chance& chance : chances) {
    InFolder folder(false);
    ResetProgramState();
    WriteBytes("data", kInTheWay);
    std::FILE* log = std::tmpfile();
    ASSERT_NE(log, nullptr);
    SetLogSink(log);
    Play(1, 2, 4000, 5000);
    testing::internal::CaptureStderr();
    EXPECT_EQ(UpdateRecord(), -1) << chance.name;
    const std::vector<std::string> told = RecordLines(testing::internal::GetCapturedStderr());
    SetLogSink(nullptr);
    // The reason after the colon is the system's own words.
    const std::string reason = "the best records could not be saved to data/record.rec: ";
    ASSERT_EQ(told.size(), 1u);
    EXPECT_EQ(told[0].rfind("lumaroc: " + reason, 0), 0u) << told[0];
    EXPECT_GT(told[0].find(" (they are kept"), ("lumaroc: " + reason).size()) << told[0];
    std::rewind(log);
    char logged[512] = {};
    std::fread(logged, 1, sizeof logged - 1, log);
    std::fclose(log);
    EXPECT_EQ(std::string(logged).rfind(reason, 0), 0u) << logged;
    EXPECT_EQ(gameState.recordTable.bestScore[1][2], 4000);
    const std::vector<uint8_t> data = ReadBytes("data");
    EXPECT_EQ(std::string(data.begin(), data.end()), kInTheWay) << "the file in the way was touched";

    std::filesystem::remove("data");
    EXPECT_EQ(chance.take(), 0) << chance.name;
    RecordTable expected{};
    expected.bestScore[1][2] = 4000, expected.bestGrade[1][2] = 6;
    EXPECT_EQ(ReadBytes("data/record.rec"), RecordFileBytes(expected)) << chance.name;
    // Saved now: later chances without a new best write nothing.
    const std::vector<uint8_t> marker(80, 0xAA);
    WriteBytes("data/record.rec", marker);
    EXPECT_EQ(chance.take(), 0);
    EXPECT_EQ(ReadBytes("data/record.rec"), marker) << chance.name;
  }
}

// A file of another size is told by its size: what it holds is read, and a longer file only
// when its first 80 bytes are not a table a play could have written (a sound one with bytes
// after it is ShortLongAndMissingFiles's).
TEST_F(RecordFile, AFileOfAnotherSizeIsToldByItsSize) {
  RecordTable table{};
  table.bestScore[0][1] = 5000, table.bestGrade[0][1] = 4;
  const std::vector<uint8_t> whole = RecordFileBytes(table);
  std::vector<uint8_t> shifted = whole;  // one byte too many at the start: every value moves
  shifted.insert(shifted.begin(), 0x7F);
  const std::string shortFile = "where it should be 80: what it holds is read and the rest taken "
                                "as 0 (the file is rewritten whole at the next save)";
  struct Case {
    const char* name;
    std::vector<uint8_t> bytes;
    std::string told;
  };
  const Case cases[] = {
      {"empty", {}, "lumaroc: data/record.rec is 0 bytes long " + shortFile},
      {"one byte", {0x01}, "lumaroc: data/record.rec is 1 byte long " + shortFile},
      {"79 bytes", std::vector<uint8_t>(whole.begin(), whole.end() - 1),
       "lumaroc: data/record.rec is 79 bytes long " + shortFile},
      {"81 bytes", shifted,
       "lumaroc: data/record.rec is 81 bytes long where it should be 80: the bytes after the 80th "
       "are ignored; 2 values no play could have written read as 0 (the file is rewritten whole "
       "at the next save)"},
  };
  for (const Case& c : cases) {
    ResetProgramState();
    WriteBytes("data/record.rec", c.bytes);
    testing::internal::CaptureStderr();
    ASSERT_EQ(LoadRecords(), 0) << c.name;
    EXPECT_EQ(RecordLines(testing::internal::GetCapturedStderr()), std::vector<std::string>{c.told})
        << c.name;
  }
  EXPECT_EQ(gameState.recordTable.bestScore[0][1], 0) << "81 bytes: the shifted score is no play's";
}

// What the table holds beyond the file: the best scores a failed save would lose.
TEST_F(RecordFile, TheBestScoresLostAreThoseTheFileDoesNotHold) {
  RecordTable table{};
  table.bestScore[1][2] = 7000, table.bestGrade[1][2] = 5;
  WriteBytes("data/record.rec", RecordFileBytes(table));
  ASSERT_EQ(LoadRecords(), 0);
  EXPECT_EQ(UnsavedBestScores(), "");
  gameState.recordTable.bestScore[1][2] = 9000;  // as UpdateRecord keeps a best it cannot save
  gameState.recordTable.bestScore[4][1] = 250;
  EXPECT_EQ(UnsavedBestScores(), "song 2 level 2: 9000 points, song 5 level 1: 250 points");
  Play(0, 1, 100, 200);
  ASSERT_EQ(UpdateRecord(), 0);
  EXPECT_EQ(UnsavedBestScores(), "");
}

// ---- values no play could have written ----

TEST_F(RecordFile, ValuesNoPlayCouldWriteAreReadAs0AndReportedOnce) {
  struct Value {
    size_t offset;
    int32_t value;
    bool sane;
  };
  const Value values[] = {
      {0, -1, false},                      // song 0: scores
      {4, kMostPoints + 1, false},
      {8, 10, false},                      // grades
      {12, -1, false},
      {16, INT32_MIN, false},              // song 1
      {20, INT32_MAX, false},
      {24, 9, true},
      {28, 0, true},
      {32, kMostPoints, true},             // song 2
      {36, 0, true},
      {40, 100, false},
      {44, 5, true},
      {48, 123456, true},                  // song 3
  };
  std::vector<uint8_t> bytes(80, 0);
  for (const Value& v : values) PutLe(bytes.data() + v.offset, static_cast<uint32_t>(v.value), 4);
  WriteBytes("data/record.rec", bytes);
  testing::internal::CaptureStderr();
  ASSERT_EQ(LoadRecords(), 0);
  EXPECT_EQ(RecordLines(testing::internal::GetCapturedStderr()),
            std::vector<std::string>{
                "lumaroc: data/record.rec holds 7 values no play could have written; read as 0 "
                "(the file is rewritten whole at the next save)"});
  const std::vector<uint8_t> read = RecordFileBytes(gameState.recordTable);
  std::vector<uint8_t> expected(80, 0);
  for (const Value& v : values)
    if (v.sane) PutLe(expected.data() + v.offset, static_cast<uint32_t>(v.value), 4);
  EXPECT_EQ(read, expected);

  // The next save writes the table as it was read, the damaged values as 0.
  Play(4, 1, 1000, 2000);
  ASSERT_EQ(UpdateRecord(), 0);
  PutLe(expected.data() + 64, 1000, 4);
  PutLe(expected.data() + 72, 2, 4);
  EXPECT_EQ(ReadBytes("data/record.rec"), expected);
}

TEST_F(RecordFile, RandomBytesGiveOnlyValuesAPlayCanGive) {
  std::mt19937 random(80);
  for (int file = 0; file < 50; ++file) {
    std::vector<uint8_t> bytes(80);
    for (uint8_t& b : bytes) b = static_cast<uint8_t>(random());
    WriteBytes("data/record.rec", bytes);
    testing::internal::CaptureStderr();
    ASSERT_EQ(LoadRecords(), 0);
    const std::vector<std::string> told = RecordLines(testing::internal::GetCapturedStderr());
    int insane = 0;
    for (size_t at = 0; at < 80; at += 4) {
      const int32_t v = static_cast<int32_t>(ReadLe32(bytes.data() + at));
      insane += v < 0 || v > (at % 16 < 8 ? kMostPoints : 9);
    }
    EXPECT_EQ(told.size(), insane > 0 ? 1u : 0u);
    const RecordTable& t = gameState.recordTable;
    for (int s = 0; s < kSongCount; ++s)
      for (int l = 1; l <= 2; ++l) {
        EXPECT_TRUE(t.bestScore[s][l] >= 0 && t.bestScore[s][l] <= kMostPoints) << t.bestScore[s][l];
        EXPECT_TRUE(t.bestGrade[s][l] >= 0 && t.bestGrade[s][l] <= 9) << t.bestGrade[s][l];
      }
  }
}

// Every score a play can earn (Greats at 500 and Goods at 301 over at most 999 rows) and every
// grade, in files as the game writes them, reads back exactly and without a word.
TEST_F(RecordFile, EveryValueAPlayCanGiveReadsBackExactly) {
  std::vector<bool> earnable(kMostPoints + 1, false);
  for (int greats = 0; greats <= 999; ++greats)
    for (int goods = 0; greats + goods <= 999; ++goods) earnable[500 * greats + 301 * goods] = true;
  std::vector<int32_t> scores;
  for (int32_t v = 0; v <= kMostPoints; ++v)
    if (earnable[v]) scores.push_back(v);
  ASSERT_EQ(scores.back(), kMostPoints);
  // Each table is written over the last in place: a truncation per file costs this disk a
  // discard, which would make the test take half a minute.
  WriteBytes("data/record.rec", std::vector<uint8_t>(80, 0));
  std::FILE* file = std::fopen("data/record.rec", "r+b");
  ASSERT_NE(file, nullptr);
  testing::internal::CaptureStderr();
  for (size_t first = 0; first < scores.size(); first += 10) {
    RecordTable table{};
    for (size_t k = 0; k < 10; ++k) {
      const int32_t score = scores[std::min(first + k, scores.size() - 1)];
      table.bestScore[k / 2][1 + k % 2] = score;
      table.bestGrade[k / 2][1 + k % 2] = static_cast<int32_t>((first / 10 + k) % 10);
    }
    const std::vector<uint8_t> bytes = RecordFileBytes(table);
    std::rewind(file);
    std::fwrite(bytes.data(), 1, bytes.size(), file);
    std::fflush(file);
    LoadRecords();
    if (RecordFileBytes(gameState.recordTable) != bytes) {
      testing::internal::GetCapturedStderr();
      std::fclose(file);
      FAIL() << "a table from score " << scores[first] << " read back otherwise";
    }
  }
  std::fclose(file);
  EXPECT_TRUE(RecordLines(testing::internal::GetCapturedStderr()).empty());
}

// Start-up clears what saves killed midway left in data/: files named like the save's own new
// file, and nothing else.
TEST_F(RecordFile, StartUpRemovesWhatKilledSavesLeftAndNothingElse) {
  for (const char* name : {"record.rec.saving-a1B2c3", "record.rec.saving-ZZZZZZ"})
    WriteBytes(std::string("data/") + name, "left by a kill");
  const std::vector<std::string> others = {
      "record.rec",          "record.rec.saving-a1B2c", "record.rec.saving-a1B2c3d",
      "record.rec.saving-a1-2c3", "other.rec.saving-a1B2c3", "record.rec.backup",
      "xrecord.rec.saving-a1B2c3", "record.rec.a1B2c3"};
  for (const std::string& name : others) WriteBytes("data/" + name, "the player's");
  MakeDirs("data/record.rec.saving-FOLDER");
  LoadRecords();
  std::vector<std::string> left = FolderNames("data");
  std::sort(left.begin(), left.end());
  std::vector<std::string> expected = others;
  expected.push_back("record.rec.saving-FOLDER");
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(left, expected);
}
// A save that cannot finish leaves the old file as it was and no temporary file behind.
TEST_F(RecordFile, AFolderInTheRecordsPlaceFailsTheSaveAndLeavesNoTemporaryFile) {
  MakeDirs("data/record.rec");
  Play(3, 1, 1800, 2000);
  EXPECT_EQ(UpdateRecord(), -1);
  EXPECT_EQ(FolderNames("data"), std::vector<std::string>{"record.rec"});
}

}  // namespace
