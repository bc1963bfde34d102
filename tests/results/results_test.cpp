// Grading, the record file and its crash safety, and the result scene in whole headless runs.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "results/grading.h"
#include "core/image_cells.h"
#include "results/record_file.h"
#include "results/result_scene.h"
#include "shell/game.h"
#include "core/shared_state.h"
#include "record_saves.h"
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
    scoreTally = {c.earned, c.possible};
    shownScore = -1;
    GradePlay();
    EXPECT_EQ(playGrade, c.grade) << c.earned << " of " << c.possible;
    EXPECT_EQ(shownScore,
              (c.possible > 0 || (c.earned == c.possible && c.possible != 0)) ? c.earned : 0)
        << c.earned << " of " << c.possible;
  }
}

TEST(Grading, RecordGradeMatchesPlayGradeAndHasNoTestOnPossible) {
  for (const GradeCase& c : std::vector<GradeCase>{
           {4500, 5000, 8}, {4499, 5000, 7}, {301, 500, 3}, {5000, 5000, 9}, {0, 0, 9}}) {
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
  const KillFigures figures = KillSaves(KillOptions{});
  std::printf("record file: %s\n", DescribeKills(figures).c_str());
  EXPECT_EQ(figures.torn, "");
  EXPECT_EQ(figures.rounds, 100);
  EXPECT_EQ(figures.kills, 100);
  EXPECT_GT(figures.sawSecond, 0) << "no save finished before a kill: the test proved nothing";
  EXPECT_GT(figures.sawFirst, 0);
}

// ---- the result scene in whole runs ----

// The state after one frame of a run; `scene` is the scene the frame ran, `next` the one after.
struct ResultFrame {
  GameScene scene, next;
  int32_t resultState, resultFrame, shownScore, playGrade, best;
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

  // Runs the game; onFrame may change the game's state after each frame.
  void RunKeys(const std::string& keys, const std::function<void(int)>& onFrame) {
    GameScene sceneOfFrame = SceneTitle;
    SimOptions options;
    options.dir = dir_.path();
    options.keysText = keys;
    options.callsFile = dir_ / "calls.txt";
    options.afterFrame = [&](int f) {
      const ResultSceneState& r = resultSceneState;
      frames_.push_back({sceneOfFrame, currentScene, r.resultState, r.resultFrame, shownScore,
                         playGrade, recordTable.bestScore[0][1]});
      sceneOfFrame = currentScene;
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
      scoreTally = {123456, 130000};  // what the play hands over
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
    EXPECT_EQ(f.resultState, r >= 271 ? 3 : 2) << "result frame " << r;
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
  EXPECT_EQ(left.resultState, 1);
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
    scoreTally.pointsEarned = f + 1;  // more than at any earlier frame, even after a play clears it
    scoreTally.pointsPossible = 1 << 20;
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

}  // namespace
