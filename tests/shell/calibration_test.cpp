// The audio offset's calibration: the arithmetic, and a whole calibration on the headless host.
#include "shell/calibration.h"

#include <gtest/gtest.h>

#include <vector>

#include "core/key_press.h"
#include "platform/headless_host.h"

namespace {

// Builds count taps, one on each beat from beat 4 on, all shifted by the same lateness in frames.
// With the 36-frame beat, TapsAt(60, 3, 10) starts at 60 + 144 + 3 = 207.
std::vector<int> TapsAt(int firstBeat, int lateness, int count) {
  std::vector<int> taps;
  for (int beat = 4; beat < 4 + count; ++beat) taps.push_back(firstBeat + beat * kCalibrationBeatFrames + lateness);
  return taps;
}

// A frame is 1000 / 60 ms, so 3 frames give 50 and -2 give -33. Seventeen frames are still nearer
// to the beat before than to the one after, and their 283 ms are cut to 200. The mixed taps add up
// to 3 frames over 8 taps, about 6 ms.
TEST(CalibrationTest, MeanLatenessOfTapsAgainstTheNearestBeat) {
  const struct {
    const char* what;
    std::vector<int> taps;
    bool enough;
    int offset;
  } cases[] = {
      {"on the beat", TapsAt(60, 0, 10), true, 0},
      {"three frames late", TapsAt(60, 3, 10), true, 50},
      {"two frames early: the next beat is nearer", TapsAt(60, -2, 10), true, -33},
      {"beyond the range", TapsAt(60, 17, 10), true, 200},  // 283 ms late
      {"mixed", {60 + 4 * 36 + 1, 60 + 5 * 36 - 1, 60 + 6 * 36 + 2, 60 + 7 * 36, 60 + 8 * 36,
                 60 + 9 * 36, 60 + 10 * 36, 60 + 11 * 36 + 1}, true, 6},
      {"too few", TapsAt(60, 0, kCalibrationMinTaps - 1), false, 0},
  };
  for (const auto& c : cases) {
    int offset = 0;
    EXPECT_EQ(CalibratedOffset(c.taps, 60, offset), c.enough) << c.what;
    // With too few taps just the refusal is checked, not the offset.
    if (c.enough) {
      EXPECT_EQ(offset, c.offset) << c.what;
    }
  }
}

TEST(CalibrationTest, TapsTwoFramesLateOnTheHeadlessHostGiveThirtyThree) {
  UseHeadlessHost();
  HeadlessHooks hooks;
  hooks.beginFrame = [](int frame) {
    // Enter goes down two frames after every beat and up five frames later.
    const int sinceBeat = (frame - 60) % kCalibrationBeatFrames;
    // Down on frames 62 to 66, then 98 to 102, and so on, one press for each beat.
    SetHeadlessKey(kKeyTable[kEnterKey].scanCode, frame >= 60 && sinceBeat >= 2 && sinceBeat < 7);
  };
  SetHeadlessHooks(hooks);
  testing::internal::CaptureStdout();
  EXPECT_EQ(RunCalibration(), 0);
  const std::string out = testing::internal::GetCapturedStdout();
  // The leading newline demands that the setting stands on a line of its own.
  EXPECT_NE(out.find("\noffset = 33\n"), std::string::npos) << out;
  EXPECT_EQ(HeadlessFramesPresented(), 60 + kCalibrationBeats * kCalibrationBeatFrames);
  // The hooks outlast the test, so they are cleared or the next test would get these key presses.
  SetHeadlessHooks({});
}

TEST(CalibrationTest, EscapeStopsItAndTooFewTapsAreSaid) {
  UseHeadlessHost();
  HeadlessHooks hooks;
  // Escape goes down as frame 300 begins, and that frame is no longer presented: frames 0 to 299
  // make 300.
  hooks.beginFrame = [](int frame) { SetHeadlessKey(1, frame >= 300); };
  SetHeadlessHooks(hooks);
  testing::internal::CaptureStdout();
  EXPECT_EQ(RunCalibration(), 1);
  EXPECT_NE(testing::internal::GetCapturedStdout().find("Only 0 taps"), std::string::npos);
  EXPECT_EQ(HeadlessFramesPresented(), 300);
  SetHeadlessHooks({});
}

}  // namespace
