// The result scene in whole headless runs: the score revealed digit by digit, the grade, the
// best from before the play, and the record saved once per visit as the player leaves.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "core/game_state.h"
#include "record_fixture.h"
#include "recorded_run.h"
#include "sim.h"
#include "test_support.h"

namespace {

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
    WriteSolidPicture(dir_.path().string(), kDigitPicture, 0xFFFFFFFF);
    WriteSolidPicture(dir_.path().string(), kRankPicture, 0xFF00FF00);
    WriteSolidPicture(dir_.path().string(), kResultLabelPicture, 0xFF0000FF);
  }

  // Runs the game, for `frames` frames when not -1; onFrame may change the game's state after
  // each frame.
  void RunKeys(const std::string& keys, const std::function<void(int)>& onFrame, int frames = -1) {
    run_.frames.clear();
    draws_.clear();
    SimOptions options;
    options.dir = dir_.path().string();
    options.keysText = keys;
    options.frames = frames;
    options.afterFrame = onFrame;
    run_.Run(options, [](GameScene scene) {
      const ResultSceneState& r = gameState.result;
      return ResultFrame{scene, gameState.currentScene, r.resultState, r.resultFrame,
                         r.shownScore, r.playGrade, gameState.recordTable.bestScore[0][1]};
    });
    ASSERT_TRUE(run_.result.ok) << run_.result.error;
    for (const LoggedCall& c : run_.calls.calls()) {
      if (c.name != "DrawImage" && c.name != "DrawImageStretched") continue;
      // A stretched picture has its far corner between the near one and the image.
      const std::string& image = c.args[c.name == "DrawImage" ? 2 : 4];
      draws_[c.frame].push_back({c.name, std::stoi(c.args[0]), std::stoi(c.args[1]), image});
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
    for (size_t f = 0; f < run_.frames.size(); ++f)
      if (run_.frames[f].scene == SceneResult && (f == 0 || run_.frames[f - 1].scene != SceneResult))
        starts.push_back(static_cast<int>(f));
    return starts;
  }

  TempDir dir_;
  RecordedRun<ResultFrame> run_;
  std::map<int, std::vector<Draw>> draws_;
};

// Through the title, a second Enter confirms song 0 level 1; Enter is held again from frame 100.
const char kOnePlayThenHoldEnter[] =
    "0 +ENTER\n81 -ENTER\n83 +ENTER\n84 -ENTER\n85 +ENTER\n86 -ENTER\n100 +ENTER\n";

TEST_F(ResultRun, RevealsDigitsThenTheGradeAndLeavesOnFrame331) {
  RecordTable old{};
  old.bestScore[0][1] = 1000, old.bestGrade[0][1] = 3;
  WriteBytes(dir_ / "data/record.rec", RecordFileBytes(old));
  std::vector<std::vector<uint8_t>> files;
  RunKeys(kOnePlayThenHoldEnter, [&](int f) {
    if (run_.frames[f].scene == ScenePlay && run_.frames[f].next == SceneResult)
      gameState.scoreTally = {123456, 130000};  // what the play hands over
    files.push_back(ReadBytes(dir_ / "data/record.rec"));
  });
  const std::vector<int> visits = VisitStarts();
  ASSERT_EQ(visits.size(), 1u);
  const int start = visits[0], leave = start + 331;
  ASSERT_GT(run_.frames.size(), static_cast<size_t>(leave + 1));

  for (int r = 0; r < 331; ++r) {
    const ResultFrame& f = run_.frames[start + r];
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

  const ResultFrame& left = run_.frames[leave];
  EXPECT_EQ(left.next, SceneSelect);
  EXPECT_EQ(left.resultState, ResultStepNextVisit);
  EXPECT_EQ(left.resultFrame, 0);
  EXPECT_EQ(left.shownScore, 0);
  EXPECT_EQ(left.playGrade, 8);
  EXPECT_EQ(left.best, 123456);
  RecordTable saved = old;
  saved.bestScore[0][1] = 123456, saved.bestGrade[0][1] = 8;
  EXPECT_EQ(files[leave], RecordFileBytes(saved));
  EXPECT_EQ(run_.frames[leave + 1].scene, SceneSelect);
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
  for (size_t f = 0; f < run_.frames.size(); ++f)
    if (run_.frames[f].scene == SceneResult && run_.frames[f].next == SceneSelect)
      leaving.push_back(static_cast<int>(f));
  EXPECT_EQ(saves, leaving);
  ASSERT_EQ(leaving.size(), visits.size());
  for (size_t v = 1; v < visits.size(); ++v) {
    EXPECT_GT(run_.frames[leaving[v - 1]].best, 0);
    EXPECT_EQ(RowValue(visits[v], 50), run_.frames[leaving[v - 1]].best) << "visit " << v;
  }
  const std::vector<LoggedCall> loads = run_.calls.calls();
  EXPECT_EQ(std::count_if(loads.begin(), loads.end(),
                          [](const LoggedCall& c) {
                            return c.name == "LoadImageGrid" && c.args[0] == "\"load/system1.png\"";
                          }),
            1)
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
  const std::vector<uint8_t> oldBytes = RecordFileBytes(old);
  WriteBytes(dir_ / "data/record.rec", oldBytes);
  RunKeys(kOnePlayThenHoldEnter, HandOver(run_.frames, 123456, 130000));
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
    RunKeys(kOnePlayThenHoldEnter, HandOver(run_.frames, 123456, 130000), ending.frames);
    EXPECT_TRUE(RecordLines(testing::internal::GetCapturedStderr()).empty()) << ending.name;
    ASSERT_EQ(run_.frames.size(), static_cast<size_t>(ending.frames));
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
  WriteBytes(dir_ / "data", "in the way");
  const std::function<void(int)> handOver = HandOver(run_.frames, 123456, 130000);
  testing::internal::CaptureStderr();
  RunKeys(kOnePlayThenHoldEnter, [&](int f) {
    handOver(f);
    if (run_.frames[f].scene == SceneResult && run_.frames[f].next == SceneSelect) {
      EXPECT_TRUE(gameState.recordsUnsaved);
      std::filesystem::remove(dir_ / "data");
    }
  });
  const std::string told = testing::internal::GetCapturedStderr();
  EXPECT_EQ(run_.frames.back().scene, SceneSelect);
  RecordTable saved{};
  saved.bestScore[0][1] = 123456, saved.bestGrade[0][1] = 8;
  EXPECT_EQ(ReadBytes(dir_ / "data/record.rec"), RecordFileBytes(saved));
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
