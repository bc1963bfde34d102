// What the record file's tests share: a fresh folder to run in, a play's hand-over, and what the
// game told about the record file.
#pragma once

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "core/game_state.h"
#include "shell/game.h"
#include "test_support.h"

// Runs the test inside a fresh folder (with `data/` unless told otherwise) and goes back after.
class InFolder {
 public:
  explicit InFolder(bool withData = true) {
    if (withData) MakeDirs(dir_.path() / "data");
  }
  const TempDir& dir() const { return dir_; }

 private:
  TempDir dir_;
  ScopedWorkingDirectory cwd_{dir_.path()};
};

// The lines of what the game told on standard error that speak of the record file (the others
// are about content the test's folders do not have).
inline std::vector<std::string> RecordLines(const std::string& told) {
  std::vector<std::string> lines;
  std::istringstream in(told);
  for (std::string line; std::getline(in, line);)
    if (line.find("data/record.rec") != std::string::npos) lines.push_back(line);
  return lines;
}

inline void Play(int song, int level, int earned, int possible) {
  gameState.songSelection = {song, level};
  gameState.scoreTally = {earned, possible};
}

class RecordFile : public ::testing::Test {
 protected:
  void SetUp() override { ResetProgramState(); }
  InFolder folder_;
};
