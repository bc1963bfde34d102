// Frame pacing against the headless host's virtual clock: only Sleep moves it, so each wait is
// exactly what WaitNextFrame asked for, and a test moves the clock itself to play a slow frame.
#include <gtest/gtest.h>

#include <vector>

#include "platform/headless_host.h"
#include "platform/kit.h"
#include "core/frame_pacing.h"
#include "core/game_state.h"

namespace {

class FramePacingTest : public ::testing::Test {
 protected:
  void SetUp() override {
    UseHeadlessHost();
    ResetFramePacing();
  }
  // Runs one frame that takes `cost` ms of work and returns the clock when it is released.
  int Frame(int cost = 0) {
    AdvanceHeadlessClock(cost);
    WaitNextFrame();
    return NowMilliseconds();
  }
};

TEST_F(FramePacingTest, FirstFrameIsNotDelayedAndAnchorsTheCycle) {
  SetHeadlessClock(5000);
  EXPECT_EQ(Frame(), 5000);
  EXPECT_EQ(gameState.framePacing.cycleStart, 5000);
  EXPECT_EQ(gameState.framePacing.frameIndex, 1);
}

TEST_F(FramePacingTest, FramesOfACycleAreReleasedOnTheirDeadlines) {
  SetHeadlessClock(1000);
  const int anchor = Frame();
  std::vector<int> released;
  for (int k = 1; k < 60; ++k) released.push_back(Frame() - anchor);
  const std::vector<int> expectedStart = {16, 33, 50, 66, 83, 100};
  EXPECT_EQ(std::vector<int>(released.begin(), released.begin() + 6), expectedStart);
  for (int k = 1; k < 60; ++k) EXPECT_EQ(released[k - 1], 50 * k / 3) << "frame " << k;
  EXPECT_EQ(released.back(), 983);
  // The next cycle's frame 0 comes 1000 ms after the anchor and anchors again.
  EXPECT_EQ(Frame() - anchor, 1000);
  EXPECT_EQ(gameState.framePacing.cycleStart, anchor + 1000);
  EXPECT_EQ(Frame() - anchor, 1016);
}

TEST_F(FramePacingTest, ASlowFrameIsCaughtUpWithinTheCycle) {
  const int anchor = Frame();
  EXPECT_EQ(Frame() - anchor, 16);
  EXPECT_EQ(Frame(100) - anchor, 116);  // frame 2 took 100 ms: released at once
  // Frames 3 to 6 (deadlines 50 to 100) are already late and run back to back.
  for (int k = 3; k <= 6; ++k) EXPECT_EQ(Frame() - anchor, 116) << "frame " << k;
  EXPECT_EQ(Frame() - anchor, 116);    // frame 7: deadline 116
  EXPECT_EQ(Frame() - anchor, 133);    // frame 8: paced again
  for (int k = 9; k < 60; ++k) Frame();
  EXPECT_EQ(Frame() - anchor, 1000);   // the cycle still ends on time, with its 60 frames
}

TEST_F(FramePacingTest, AStallIsDroppedAfterTheRestOfItsCycleRunsUnpaced) {
  const int anchor = Frame();
  for (int k = 1; k < 10; ++k) Frame();
  const int k = 10;
  const int stalled = Frame(5000);  // a window inactive for five seconds during frame 10
  EXPECT_EQ(stalled - anchor, 5000 + 150);
  int unpaced = 0;
  // Frames 11 to 59 and the next frame 0 run without waiting: 60 - k frames in all.
  while (unpaced < 60 - k) {
    EXPECT_EQ(Frame(), stalled);
    ++unpaced;
  }
  EXPECT_EQ(gameState.framePacing.frameIndex, 1);
  // The new anchor is the time of that frame 0.
  EXPECT_EQ(gameState.framePacing.cycleStart, stalled);
  EXPECT_EQ(Frame(), stalled + 16);
}

TEST_F(FramePacingTest, TheClockWrapNeverBecomesALongSleep) {
  // Anchor 10 ms before the 31-bit clock wraps to 0.
  SetHeadlessClock(0x7FFFFFFF - 10);
  const int anchor = Frame();
  EXPECT_EQ(anchor, 0x7FFFFFFF - 10);
  // Frame 1 is due at anchor + 16, which lies past the wrap: the wait is 16 ms, not 2^31.
  const int before = NowMilliseconds();
  const int released = Frame();
  EXPECT_EQ((released - before) & 0x7FFFFFFF, 16);
  EXPECT_EQ(released, 5);
  for (int k = 2; k < 60; ++k) {
    const int from = NowMilliseconds();
    const int to = Frame();
    EXPECT_LE((to - from) & 0x7FFFFFFF, 17) << "frame " << k;
  }
  EXPECT_EQ(Frame(), static_cast<int>((static_cast<uint32_t>(anchor) + 1000) & 0x7FFFFFFF));
}

}  // namespace
