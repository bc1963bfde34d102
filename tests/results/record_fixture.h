// What the record file's tests share: a fresh folder to run in, and a play's hand-over.
#pragma once

#include <gtest/gtest.h>

#include "core/game_state.h"
#include "shell/game.h"
#include "test_support.h"

// Runs the test inside a fresh folder (with `data/` unless told otherwise) and goes back after.
class InFolder {
 public:
  explicit InFolder(bool withData = true) {
    if (withData) MakeDirs(dir_.path() / "data");
  }

 private:
  TempDir dir_;
  ScopedWorkingDirectory cwd_{dir_.path()};
};

inline void Play(int song, int level, int earned, int possible) {
  gameState.songSelection = {song, level};
  gameState.scoreTally = {earned, possible};
}

class RecordFile : public ::testing::Test {
 protected:
  void SetUp() override { ResetProgramState(); }
  InFolder folder_;
};
