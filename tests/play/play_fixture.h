// The play's state driven in-process on the headless host, in a game folder made by the test,
// with the kit's call log kept in memory.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

#include "call_log_reader.h"
#include "core/key_press.h"
#include "play/chart.h"
#include "scan_codes.h"
#include "sim.h"
#include "test_support.h"

class PlayTest : public ::testing::Test {
 protected:
  // Enters a fresh game folder with load/ball.png and load/hole.png, resets the program's
  // state and starts the kit on the headless host.
  void SetUp() override;
  void TearDown() override;

  // A row as a spawned one holds it: time, lane flags, lane codes and flight codes, at the centre.
  static void PlaceRow(int row, int32_t time, int code0, int code1 = -1);
  // Every key ready to count at the next update.
  static void ArmKeys();
  // Exactly these keys held from now on.
  static void Hold(std::initializer_list<int> scanCodes);

  TempDir dir;

 private:
  std::string savedDir_;
};

// The select scene's hand-over, done by the test: song and level chosen, the music loaded.
void ChooseSong(int song, int level);

// One play frame as the frame loop runs it, the virtual clock moving on one frame.
int32_t PlayFrame();

// A play run by lumaroc-sim in `dir`: the title's first frame, then the hand-over to the play
// of song 0 at `level`; the run stops when the play hands over to the result scene. `perFrame`
// sees the state after every frame (sim frame 1 is the play's first frame).
struct SimPlay {
  SimResult result;
  int playFrames = 0;
};
SimPlay RunSimPlay(SimOptions options, int level,
                   const std::function<void(int frame)>& perFrame = nullptr);
