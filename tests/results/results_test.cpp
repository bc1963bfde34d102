// Grading, the record file and its crash safety, and the result scene in whole headless runs.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "results/grading.h"
#include "core/image_cells.h"
#include "results/record_file.h"
#include "results/result_scene.h"
#include "shell/game.h"
#include "core/game_state.h"
#include "os/log.h"
#include "record_fixture.h"
#include "sim.h"
#include "test_support.h"

namespace {

// ---- grading ----

struct GradeCase {
  int32_t earned, possible;
  RankGrade grade;
};

TEST(Grading, PlayGradeAtEveryThresholdEdge) {
  const GradeCase cases[] = {
      {5000, 5000, 9},
      {4999, 5000, 8},
      {4500, 5000, 8},
      {4499, 5000, 7},
      {4250, 5000, 7},
      {4249, 5000, 6},
      {4000, 5000, 6},
      {3999, 5000, 5},
      {3750, 5000, 5},
      {3749, 5000, 4},
      {3500, 5000, 4},
      {3499, 5000, 3},
      {3000, 5000, 3},
      {2999, 5000, 2},
      {2500, 5000, 2},
      {2499, 5000, 1},
      {0, 5000, 1},
      {9, 10, 8},
      {17, 20, 7},
      {301, 500, 3},
      // One Good instead of a Great: 8 from P = 2000 on, below that the share falls under 90 %.
      {1801, 2000, 8},
      {1301, 1500, 7},
      {500, 500, 9},
      // Nothing possible.
      {0, 0, 0},
      {700, 0, 0},
      {0, -500, 0},
  };
  for (const GradeCase& c : cases) {
    gameState.scoreTally = {c.earned, c.possible};
    gameState.result.shownScore = -1;
    GradePlay();
    EXPECT_EQ(gameState.result.playGrade, c.grade) << c.earned << " of " << c.possible;
    EXPECT_EQ(gameState.result.shownScore,
              (c.possible > 0 || (c.earned == c.possible && c.possible != 0)) ? c.earned : 0)
        << c.earned << " of " << c.possible;
  }
}

TEST(Grading, RecordGradeMatchesPlayGradeAndHasNoTestOnPossible) {
  for (const GradeCase& c : std::vector<GradeCase>{
           {4500, 5000, 8}, {4499, 5000, 7}, {301, 500, 3}, {5000, 5000, 9}, {0, 0, 9}}) {
    gameState.recordTable = {};
    Play(3, 2, c.earned, c.possible);
    gameState.recordTable.bestScore[3][2] = c.earned;
    GradeRecord();
    EXPECT_EQ(gameState.recordTable.bestGrade[3][2], c.grade) << c.earned << " of " << c.possible;
    EXPECT_EQ(gameState.recordTable.bestGrade[3][1], 0);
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
  EXPECT_EQ(ReadBytes("data/record.rec"), FileBytesOf(expected));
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
    PutLe32(bytes, 16 * s + 0, static_cast<uint32_t>(1000 + 4 * s));
    PutLe32(bytes, 16 * s + 4, static_cast<uint32_t>(1001 + 4 * s));
    PutLe32(bytes, 16 * s + 8, static_cast<uint32_t>(2 * s));
    PutLe32(bytes, 16 * s + 12, static_cast<uint32_t>(2 * s + 1));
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
  WriteBytes("data/record.rec", {0x10, 0x27, 0, 0, 0x34, 0x12});
  ASSERT_EQ(LoadRecords(), 0);
  EXPECT_EQ(gameState.recordTable.bestScore[0][1], 10000);
  EXPECT_EQ(gameState.recordTable.bestScore[0][2], 0x1234);
  EXPECT_EQ(gameState.recordTable.bestGrade[0][1], 0);
  EXPECT_EQ(gameState.recordTable.bestGrade[4][2], 0);

  // A longer file: a whole table, then bytes that would be a damaged value if they were read.
  RecordTable table{};
  table.bestScore[0][1] = 0x010101, table.bestGrade[4][2] = 9;
  std::vector<uint8_t> longer = FileBytesOf(table);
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
  EXPECT_EQ(ReadBytes("data/record.rec"), FileBytesOf(expected));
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
    WriteText("data", kInTheWay);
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
    EXPECT_EQ(ReadBytes("data/record.rec"), FileBytesOf(expected)) << chance.name;
    // Saved now: later chances without a new best write nothing.
    const std::vector<uint8_t> marker(80, 0xAA);
    WriteBytes("data/record.rec", marker);
    EXPECT_EQ(chance.take(), 0);
    EXPECT_EQ(ReadBytes("data/record.rec"), marker) << chance.name;
  }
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
  for (const Value& v : values) PutLe32(bytes, v.offset, static_cast<uint32_t>(v.value));
  WriteBytes("data/record.rec", bytes);
  testing::internal::CaptureStderr();
  ASSERT_EQ(LoadRecords(), 0);
  EXPECT_EQ(RecordLines(testing::internal::GetCapturedStderr()),
            std::vector<std::string>{
                "lumaroc: data/record.rec holds 7 values no play could have written; read as 0 "
                "(the file is rewritten whole at the next save)"});
  const std::vector<uint8_t> read = FileBytesOf(gameState.recordTable);
  std::vector<uint8_t> expected(80, 0);
  for (const Value& v : values)
    if (v.sane) PutLe32(expected, v.offset, static_cast<uint32_t>(v.value));
  EXPECT_EQ(read, expected);

  // The next save writes the table as it was read, the damaged values as 0.
  Play(4, 1, 1000, 2000);
  ASSERT_EQ(UpdateRecord(), 0);
  PutLe32(expected, 64, 1000);
  PutLe32(expected, 72, 2);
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
      const int32_t v = static_cast<int32_t>(bytes[at] | bytes[at + 1] << 8 | bytes[at + 2] << 16 |
                                             static_cast<uint32_t>(bytes[at + 3]) << 24);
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
    const std::vector<uint8_t> bytes = FileBytesOf(table);
    std::rewind(file);
    std::fwrite(bytes.data(), 1, bytes.size(), file);
    std::fflush(file);
    LoadRecords();
    if (FileBytesOf(gameState.recordTable) != bytes) {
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
    WriteText(std::string("data/") + name, "left by a kill");
  const std::vector<std::string> others = {
      "record.rec",          "record.rec.saving-a1B2c", "record.rec.saving-a1B2c3d",
      "record.rec.saving-a1-2c3", "other.rec.saving-a1B2c3", "record.rec.backup",
      "xrecord.rec.saving-a1B2c3", "record.rec.a1B2c3"};
  for (const std::string& name : others) WriteText("data/" + name, "the player's");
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

// ---- the result scene in whole runs ----

// The state after one frame of a run; `scene` is the scene the frame ran, `next` the one after.
struct ResultFrame {
  GameScene scene, next;
  ResultStep resultState;
  int32_t resultFrame, shownScore, playGrade, best;
};

// DrawImage and DrawImageStretched calls by frame: x, y and the image, as the call log has them.
struct Draw {
  std::string name;
  int x, y;
  std::string image;
};

class ResultRun : public ::testing::Test {
 protected:
  void SetUp() override {
    MakeDirs(dir_ / "load");
    MakeDirs(dir_ / "data");
    WriteSolidPng(dir_ / "load/number.png", 500, 50, 0xFFFFFFFF);
    WriteSolidPng(dir_ / "load/rank.png", 400, 40, 0xFF00FF00);
    WriteSolidPng(dir_ / "load/system1.png", 150, 120, 0xFF0000FF);
  }

  // Runs the game, for `frames` frames when not -1; onFrame may change the game's state after
  // each frame.
  void RunKeys(const std::string& keys, const std::function<void(int)>& onFrame, int frames = -1) {
    frames_.clear();
    draws_.clear();
    gridLoads_.clear();
    GameScene sceneOfFrame = SceneTitle;
    SimOptions options;
    options.dir = dir_.path();
    options.keysText = keys;
    options.frames = frames;
    options.callsFile = dir_ / "calls.txt";
    options.afterFrame = [&](int f) {
      const ResultSceneState& r = gameState.result;
      frames_.push_back({sceneOfFrame, gameState.currentScene, r.resultState, r.resultFrame,
                         r.shownScore, r.playGrade, gameState.recordTable.bestScore[0][1]});
      sceneOfFrame = gameState.currentScene;
      if (onFrame) onFrame(f);
    };
    const SimResult result = RunSim(options);
    ASSERT_TRUE(result.ok) << result.error;
    std::ifstream in(dir_ / "calls.txt");
    for (std::string line; std::getline(in, line);) {
      std::istringstream words(line);
      int frame = 0;
      Draw d;
      words >> frame >> d.name;
      if (d.name == "LoadImageGrid") {
        std::string path;
        words >> path;
        gridLoads_.push_back(path);
      }
      if (d.name != "DrawImage" && d.name != "DrawImageStretched") continue;
      words >> d.x >> d.y;
      if (d.name == "DrawImageStretched") words >> d.image >> d.image;  // past x2 and y2
      words >> d.image;
      draws_[frame].push_back(d);
    }
  }

  std::vector<Draw> DrawsAt(int frame, int y) const {
    std::vector<Draw> found;
    auto it = draws_.find(frame);
    if (it != draws_.end())
      for (const Draw& d : it->second)
        if (d.y == y) found.push_back(d);
    return found;
  }

  // The number a digit row at y spells in one frame, from the digit cells and their places.
  int64_t RowValue(int frame, int y) const {
    int64_t value = 0;
    for (const Draw& d : DrawsAt(frame, y)) {
      const int place = (500 - d.x) / 50;
      int64_t power = 1;
      for (int k = 0; k < place; ++k) power *= 10;
      value += power * std::stoi(d.image.substr(d.image.find('#') + 1));
    }
    return value;
  }

  std::vector<int> VisitStarts() const {
    std::vector<int> starts;
    for (size_t f = 0; f < frames_.size(); ++f)
      if (frames_[f].scene == SceneResult && (f == 0 || frames_[f - 1].scene != SceneResult))
        starts.push_back(static_cast<int>(f));
    return starts;
  }

  TempDir dir_;
  std::vector<ResultFrame> frames_;
  std::map<int, std::vector<Draw>> draws_;
  std::vector<std::string> gridLoads_;
};

// Through the title, a second Enter confirms song 0 level 1; Enter is held again from frame 100.
const char kOnePlayThenHoldEnter[] =
    "0 +ENTER\n81 -ENTER\n83 +ENTER\n84 -ENTER\n85 +ENTER\n86 -ENTER\n100 +ENTER\n";

TEST_F(ResultRun, RevealsDigitsThenTheGradeAndLeavesOnFrame331) {
  RecordTable old{};
  old.bestScore[0][1] = 1000, old.bestGrade[0][1] = 3;
  WriteBytes(dir_ / "data/record.rec", FileBytesOf(old));
  std::vector<std::vector<uint8_t>> files;
  RunKeys(kOnePlayThenHoldEnter, [&](int f) {
    if (frames_[f].scene == ScenePlay && frames_[f].next == SceneResult)
      gameState.scoreTally = {123456, 130000};  // what the play hands over
    files.push_back(ReadBytes(dir_ / "data/record.rec"));
  });
  const std::vector<int> visits = VisitStarts();
  ASSERT_EQ(visits.size(), 1u);
  const int start = visits[0], leave = start + 331;
  ASSERT_GT(frames_.size(), static_cast<size_t>(leave + 1));

  for (int r = 0; r < 331; ++r) {
    const ResultFrame& f = frames_[start + r];
    ASSERT_EQ(f.next, SceneResult) << "result frame " << r;
    EXPECT_EQ(f.resultFrame, r + 1);
    EXPECT_EQ(f.resultState, r >= 271 ? ResultStepGraded : ResultStepRevealing) << "result frame " << r;
    EXPECT_EQ(files[start + r], files[0]) << "saved before leaving, result frame " << r;
    // One more digit every 30 frames from frame 31; the six digits of 123456 by frame 181.
    const int digits = r <= 30 ? 0 : std::min(6, (r - 1) / 30);
    EXPECT_EQ(DrawsAt(start + r, 220).size(), static_cast<size_t>(digits)) << "result frame " << r;
    EXPECT_EQ(DrawsAt(start + r, 320).size(), r >= 271 ? 1u : 0u) << "result frame " << r;
    EXPECT_EQ(DrawsAt(start + r, 45).size(), 1u);
    // The best from before this play, all through the visit.
    EXPECT_EQ(RowValue(start + r, 50), 1000) << "result frame " << r;
  }
  EXPECT_EQ(RowValue(start + 61, 220), 56);
  EXPECT_EQ(RowValue(start + 211, 220), 123456);
  EXPECT_EQ(DrawsAt(start + 300, 320)[0].image, "img:load/rank.png#8");

  const ResultFrame& left = frames_[leave];
  EXPECT_EQ(left.next, SceneSelect);
  EXPECT_EQ(left.resultState, ResultStepNextVisit);
  EXPECT_EQ(left.resultFrame, 0);
  EXPECT_EQ(left.shownScore, 0);
  EXPECT_EQ(left.playGrade, 8);
  EXPECT_EQ(left.best, 123456);
  RecordTable saved = old;
  saved.bestScore[0][1] = 123456, saved.bestGrade[0][1] = 8;
  EXPECT_EQ(files[leave], FileBytesOf(saved));
  EXPECT_EQ(frames_[leave + 1].scene, SceneSelect);
}

TEST_F(ResultRun, NothingPossibleShowsASingleZeroAndGradeCellZero) {
  RunKeys(kOnePlayThenHoldEnter, nullptr);  // no chart and no music: a play of 0 of 0
  const std::vector<int> visits = VisitStarts();
  ASSERT_EQ(visits.size(), 1u);
  EXPECT_EQ(DrawsAt(visits[0] + 30, 220).size(), 0u);
  const std::vector<Draw> zero = DrawsAt(visits[0] + 31, 220);
  ASSERT_EQ(zero.size(), 1u);
  EXPECT_EQ(zero[0].x, 500);
  EXPECT_EQ(zero[0].image, "img:load/number.png#0");
  EXPECT_EQ(DrawsAt(visits[0] + 300, 220).size(), 1u);
  ASSERT_EQ(DrawsAt(visits[0] + 300, 320).size(), 1u);
  EXPECT_EQ(DrawsAt(visits[0] + 300, 320)[0].image, "img:load/rank.png#0");
  EXPECT_FALSE(FileExists(dir_ / "data/record.rec"));  // 0 points never beat a 0 best
}

// Every save is caught and undone after its frame while the points grow frame by frame, so an
// extra save in any frame would show up as well.
TEST_F(ResultRun, TheRecordIsUpdatedOncePerVisitAndTheNextVisitShowsTheNewBest) {
  std::string keys;
  for (int f = 0; f < 1100; f += 4)
    keys += std::to_string(f) + " +ENTER\n" + std::to_string(f + 2) + " -ENTER\n";
  keys += "1100 +ENTER\n";  // held from here, so that the last visit ends too
  std::vector<int> saves;
  RunKeys(keys, [&](int f) {
    if (FileExists(dir_ / "data/record.rec")) {
      saves.push_back(f);
      std::filesystem::remove(dir_ / "data/record.rec");
    }
    // More than at any earlier frame, even after a play clears it.
    gameState.scoreTally.pointsEarned = f + 1;
    gameState.scoreTally.pointsPossible = 1 << 20;
  });
  const std::vector<int> visits = VisitStarts();
  ASSERT_GE(visits.size(), 2u);
  std::vector<int> leaving;
  for (size_t f = 0; f < frames_.size(); ++f)
    if (frames_[f].scene == SceneResult && frames_[f].next == SceneSelect)
      leaving.push_back(static_cast<int>(f));
  EXPECT_EQ(saves, leaving);
  ASSERT_EQ(leaving.size(), visits.size());
  for (size_t v = 1; v < visits.size(); ++v) {
    EXPECT_GT(frames_[leaving[v - 1]].best, 0);
    EXPECT_EQ(RowValue(visits[v], 50), frames_[leaving[v - 1]].best) << "visit " << v;
  }
  EXPECT_EQ(std::count(gridLoads_.begin(), gridLoads_.end(), "\"load/system1.png\""), 1)
      << "the result images are loaded on the first visit only";
}

// The points a play hands over to its result, set in the frame the play ends.
std::function<void(int)> HandOver(const std::vector<ResultFrame>& frames, int32_t earned,
                                  int32_t possible) {
  return [&frames, earned, possible](int f) {
    if (frames[f].scene == ScenePlay && frames[f].next == SceneResult)
      gameState.scoreTally = {earned, possible};
  };
}

// A run that ends while its play's result is on the screen (the window closed) keeps exactly
// what Enter would have kept; a run that ends anywhere else writes nothing.
TEST_F(ResultRun, EndingTheRunOnTheResultKeepsWhatEnterWouldHaveKept) {
  RecordTable old{};
  old.bestScore[0][1] = 1000, old.bestGrade[0][1] = 3;
  old.bestScore[3][2] = 77000, old.bestGrade[3][2] = 5;
  const std::vector<uint8_t> oldBytes = FileBytesOf(old);
  WriteBytes(dir_ / "data/record.rec", oldBytes);
  RunKeys(kOnePlayThenHoldEnter, HandOver(frames_, 123456, 130000));
  const std::vector<uint8_t> byEnter = ReadBytes(dir_ / "data/record.rec");
  ASSERT_NE(byEnter, oldBytes);
  ASSERT_EQ(VisitStarts().size(), 1u);
  const int result = VisitStarts()[0];

  struct Ending {
    const char* name;
    int frames;  // frames run before the window closes
    bool kept;
  };
  const Ending endings[] = {
      {"after the play's last frame", result, true},
      {"after the result's first frame", result + 1, true},
      {"with the grade shown, before Enter counts", result + 320, true},
      {"after the frame that left the result", result + 332, true},
      {"a frame before the play ends", result - 1, false},
  };
  for (const Ending& ending : endings) {
    WriteBytes(dir_ / "data/record.rec", oldBytes);
    testing::internal::CaptureStderr();
    RunKeys(kOnePlayThenHoldEnter, HandOver(frames_, 123456, 130000), ending.frames);
    EXPECT_TRUE(RecordLines(testing::internal::GetCapturedStderr()).empty()) << ending.name;
    ASSERT_EQ(frames_.size(), static_cast<size_t>(ending.frames));
    EXPECT_EQ(ReadBytes(dir_ / "data/record.rec"), ending.kept ? byEnter : oldBytes) << ending.name;
  }

  // A run that never saved makes no folder for its records either.
  std::filesystem::remove_all(dir_ / "data");
  RunKeys("0 +ENTER\n", nullptr, 150);
  EXPECT_FALSE(FileExists(dir_ / "data"));
}

// A save that fails as the player leaves the result is made when the run ends, once it can be.
TEST_F(ResultRun, ASaveThatFailedOnLeavingIsMadeAtTheEndOfTheRun) {
  std::filesystem::remove_all(dir_ / "data");
  WriteText(dir_ / "data", "in the way");
  const std::function<void(int)> handOver = HandOver(frames_, 123456, 130000);
  testing::internal::CaptureStderr();
  RunKeys(kOnePlayThenHoldEnter, [&](int f) {
    handOver(f);
    if (frames_[f].scene == SceneResult && frames_[f].next == SceneSelect) {
      EXPECT_TRUE(gameState.recordsUnsaved);
      std::filesystem::remove(dir_ / "data");
    }
  });
  const std::string told = testing::internal::GetCapturedStderr();
  EXPECT_EQ(frames_.back().scene, SceneSelect);
  RecordTable saved{};
  saved.bestScore[0][1] = 123456, saved.bestGrade[0][1] = 8;
  EXPECT_EQ(ReadBytes(dir_ / "data/record.rec"), FileBytesOf(saved));
  // The reason after the colon is the system's own words.
  EXPECT_NE(told.find("lumaroc: the best records could not be saved to data/record.rec: "),
            std::string::npos)
      << told;
}

// A content file that fails to load is named on standard error once, however often the game
// loads it: here the play's sprite sheets, its chart and its music, missing in three plays.
TEST_F(ResultRun, AFileThatFailsToLoadIsToldOnce) {
  std::string keys;
  for (int f = 0; f < 1100; f += 4)
    keys += std::to_string(f) + " +ENTER\n" + std::to_string(f + 2) + " -ENTER\n";
  keys += "1100 +ENTER\n";  // held from here, so that the last visit ends too
  testing::internal::CaptureStderr();
  RunKeys(keys, nullptr);
  const std::string told = testing::internal::GetCapturedStderr();
  ASSERT_GE(VisitStarts().size(), 2u);
  for (const char* line : {"lumaroc: cannot load load/ball.png: no such file\n",
                           "lumaroc: cannot load load/score_0.sco: no such file\n",
                           "lumaroc: cannot load load/music_0.ogg: no such file\n"}) {
    size_t count = 0;
    for (size_t at = told.find(line); at != std::string::npos; at = told.find(line, at + 1)) ++count;
    EXPECT_EQ(count, 1u) << line << told;
  }
}

}  // namespace
