// The audio offset's calibration: the arithmetic, and a whole calibration on the headless host.
#include "shell/calibration.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "call_log_reader.h"

#include "core/key_press.h"
#include "platform/headless_host.h"

namespace {

// Taps start at the fifth beat, counted from 0, each late by the same number of frames. At 36
// frames a beat, TapsAt(60, 3, 10) begins with 60 + 4 x 36 + 3 = 207.
std::vector<int> TapsAt(int firstBeat, int lateness, int count) {
  std::vector<int> taps;
  for (int beat = 4; beat < 4 + count; ++beat) taps.push_back(firstBeat + beat * kCalibrationBeatFrames + lateness);
  return taps;
}

// Lateness is counted in frames of 1/60 second and given in milliseconds: 3 frames are 50, and 17
// are 283, held to 200. In the mixed case the eight taps are late by 1, -1, 2, 0, 0, 0, 0 and 1, a
// mean of 0.375 frames or 6.25 ms, so 6.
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
    // With too few taps there is no result, so offset is not looked at.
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
    // The key is down for frames 2 to 6 after a beat, which makes one press per beat. Two frames
    // are 33.3 ms, hence the 33 below.
    SetHeadlessKey(kKeyTable[kEnterKey].scanCode, frame >= 60 && sinceBeat >= 2 && sinceBeat < 7);
  };
  SetHeadlessHooks(hooks);
  testing::internal::CaptureStdout();
  EXPECT_EQ(RunCalibration(), 0);
  const std::string out = testing::internal::GetCapturedStdout();
  EXPECT_NE(out.find("\noffset = 33\n"), std::string::npos) << out;
  // The first beat comes at frame 60, and each beat lasts its full length.
  EXPECT_EQ(HeadlessFramesPresented(), 60 + kCalibrationBeats * kCalibrationBeatFrames);
  SetHeadlessHooks({});
}

TEST(CalibrationTest, TheSecondStepFlashesWithoutSoundForTheVisualOffset) {
  UseHeadlessHost();
  // The hook counts the sessions here by their frame 0. It holds a reference to this local, so the
  // hooks are cleared before the test ends.
  int step = 0;
  HeadlessHooks hooks;
  hooks.beginFrame = [&step](int frame) {
    if (frame == 0) ++step;
    // Two frames late on the clicks, four on the silent flashes.
    const int sinceBeat = (frame - 60) % kCalibrationBeatFrames;
    const int late = step == 1 ? 2 : 4;
    SetHeadlessKey(kKeyTable[kEnterKey].scanCode, frame >= 60 && sinceBeat >= late && sinceBeat < late + 5);
  };
  SetHeadlessHooks(hooks);
  testing::internal::CaptureStdout();
  int status = 0;
  std::vector<std::string> calls;
  {
    // The log is copied out while the capture still exists; the checks below run on the copy.
    CallCapture capture;
    status = RunCalibration();
    calls = capture.Log().Lines();
  }
  const std::string out = testing::internal::GetCapturedStdout();
  SetHeadlessHooks({});
  EXPECT_EQ(status, 0);
  EXPECT_EQ(step, 2);
  EXPECT_NE(out.find("after the clicks on average. Put this line in lumaroc.ini:\noffset = 33\n"),
            std::string::npos) << out;
  // Four frames are 66.7 ms, rounded to 67.
  EXPECT_NE(out.find("after the flashes on average. Put this line in lumaroc.ini:\nvisual_offset = 67\n"),
            std::string::npos) << out;
  // The second session of the kit plays no sound: every click is started before it begins.
  const auto second = std::find(std::find(calls.begin(), calls.end(), "EndPlatform"), calls.end(), "InitPlatform");
  // The search finds the first EndPlatform and then the next InitPlatform, which splits the calls
  // into the two sessions.
  ASSERT_NE(second, calls.end());
  EXPECT_EQ(std::count_if(calls.begin(), second, [](const std::string& c) { return c.rfind("StartSound", 0) == 0; }),
            kCalibrationBeats);
  EXPECT_EQ(std::count_if(second, calls.end(), [](const std::string& c) { return c.rfind("LoadSound", 0) == 0 || c.rfind("StartSound", 0) == 0; }),
            0);
  EXPECT_NE(std::find(second, calls.end(), "DrawRect 280 220 360 300 #FFFFFF 1"), calls.end());
}

TEST(CalibrationTest, EscapeStopsItAndTooFewTapsAreSaid) {
  UseHeadlessHost();
  HeadlessHooks hooks;
  // Scan code 1 is Escape. It goes down at frame 300, so frames 0 to 299 are presented and no tap
  // is made.
  hooks.beginFrame = [](int frame) { SetHeadlessKey(1, frame >= 300); };
  SetHeadlessHooks(hooks);
  testing::internal::CaptureStdout();
  EXPECT_EQ(RunCalibration(), 1);
  EXPECT_NE(testing::internal::GetCapturedStdout().find("Only 0 taps"), std::string::npos);
  EXPECT_EQ(HeadlessFramesPresented(), 300);
  SetHeadlessHooks({});
}

}  // namespace
