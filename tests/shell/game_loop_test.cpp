// The frame loop as the simulator runs it: start-up order, the backdrop, quitting, stalls.
#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

#include "call_log_reader.h"
#include "sim.h"
#include "test_support.h"

namespace {

// The file is read afresh at each call, so this has to come after RunSim has returned.
CallLog CallsOf(const SimOptions& options) { return CallLog(ReadText(options.callsFile)); }

TEST(GameLoopTest, StartUpMakesItsSettingsInOrder) {
  TempDir dir;
  SimOptions options;
  options.dir = dir.path().string();
  options.frames = 1;
  options.callsFile = dir / "calls.txt";
  ASSERT_TRUE(RunSim(options).ok);
  // Whatever was logged under frame number 0 comes back here, the start-up calls first.
  const std::vector<std::string> calls = CallsOf(options).Lines(0);
  const std::vector<std::string> expected = {
      "SetLogFileOutput 0",  "SetWindowCaption \"Lumaroc\"", "SetMultipleInstancesAllowed 0",
      "ChangeWindowMode 1",  "InitPlatform",                 "SetScreenMode 640 480 32 60",
      "SetClipRect -64 -64 640 480", "SelectDrawTarget -2",  "DeleteAllImages 0"};
  // This must hold before the next line, which steps nine entries into calls and would run past
  // the end of a shorter log. Later calls of frame 0 are left out of the comparison.
  ASSERT_GE(calls.size(), expected.size());
  EXPECT_EQ(std::vector<std::string>(calls.begin(), calls.begin() + expected.size()), expected);
}

TEST(GameLoopTest, EveryFrameClearsThenDrawsTheBackdropInThreePasses) {
  TempDir dir;
  SimOptions options;
  options.dir = dir.path().string();
  options.frames = 3;
  options.callsFile = dir / "calls.txt";
  options.captures = {{2, dir / "frame2.png"}};
  const SimResult result = RunSim(options);
  ASSERT_TRUE(result.ok) << result.error;
  EXPECT_EQ(result.framesRun, 3);
  EXPECT_EQ(result.exitCode, 0);

  std::vector<std::string> expected = {"ClearScreen"};
  auto rect = [](int x1, int y1, int x2, int y2, const char* color) {
    std::ostringstream s;
    s << "DrawRect " << x1 << " " << y1 << " " << x2 << " " << y2 << " " << color << " 1";
    return s.str();
  };
  // Vertical stripes 20 wide alternate between two colours, then horizontal bands go over both.
  // The loops include their end values, so the last stripe starts at x = 640 and the last band at
  // y = 480, just outside the picture. That makes 17 + 16 + 13 = 46 rectangles, and 47 calls with
  // ClearScreen.
  for (int x = 0; x <= 640; x += 40) expected.push_back(rect(x, 0, x + 20, 480, "#1EAA1E"));
  for (int x = 20; x <= 620; x += 40) expected.push_back(rect(x, 0, x + 20, 480, "#0FB40F"));
  for (int y = 0; y <= 480; y += 40) expected.push_back(rect(0, y, 640, y + 20, "#2DBE2D"));
  ASSERT_EQ(expected.size(), 47u);

  const CallLog log = CallsOf(options);
  for (int frame = 0; frame < 3; ++frame) {
    std::vector<std::string> calls = log.Lines(frame);
    // Frame 0 also holds the start-up calls, so the comparison starts at the first ClearScreen
    // instead of the frame's first call.
    auto clear = std::find(calls.begin(), calls.end(), "ClearScreen");
    ASSERT_NE(clear, calls.end()) << "frame " << frame;
    ASSERT_GE(calls.end() - clear, 47);
    EXPECT_EQ(std::vector<std::string>(clear, clear + 47), expected) << "frame " << frame;
  }

  int width = 0, height = 0;
  std::vector<uint32_t> pixels;
  ASSERT_TRUE(ReadPng(options.captures[0].second, width, height, pixels));
  ASSERT_EQ(width, 640);
  // Pixels are stored row by row, and the mask drops the alpha byte so that only the colour is
  // compared.
  auto at = [&](int x, int y) { return pixels[y * 640 + x] & 0xFFFFFFu; };
  // Row 30 lies between the bands at 0 to 20 and 40 to 60, so the stripes show there. Row 10 lies
  // in the first band, which is drawn last and hides both stripe colours.
  EXPECT_EQ(at(10, 30), 0x1EAA1Eu);
  EXPECT_EQ(at(30, 30), 0x0FB40Fu);
  EXPECT_EQ(at(10, 10), 0x2DBE2Du);
  EXPECT_EQ(at(30, 10), 0x2DBE2Du);
  EXPECT_EQ(at(639, 479), 0x0FB40Fu);  // the last column and the last unstriped row
}

TEST(GameLoopTest, AQuitPendingBeforeTheFirstFrameEndsWithNothingDrawn) {
  TempDir dir;
  SimOptions options;
  options.dir = dir.path().string();
  options.frames = 0;
  options.callsFile = dir / "calls.txt";
  const SimResult result = RunSim(options);
  ASSERT_TRUE(result.ok);
  EXPECT_EQ(result.framesRun, 0);
  EXPECT_EQ(result.exitCode, 0);
  const CallLog log = CallsOf(options);
  for (const std::string& line : log.Lines()) EXPECT_EQ(line.find("ClearScreen"), std::string::npos);
  ASSERT_FALSE(log.calls().empty());
  EXPECT_EQ(log.calls().back().frame, 0);
  EXPECT_EQ(log.calls().back().line, "EndPlatform");
}

TEST(GameLoopTest, AStalledWindowHoldsTheGameAndTheFramesAfterItCatchUp) {
  TempDir dir;
  SimOptions options;
  options.dir = dir.path().string();
  options.frames = 60;
  // The script stalls the window for 3000 ms at frame 9, which the trace shows as the gap between
  // frames 9 and 10.
  options.keysText = "9 BLUR 3000\n";
  std::vector<int> clock;
  options.traceFile = dir / "trace.txt";
  ASSERT_TRUE(RunSim(options).ok);
  std::istringstream trace(ReadText(options.traceFile));
  for (std::string line; std::getline(trace, line);) {
    // The five characters of the key and its colon are skipped, and stoi stops at the first
    // character after the number.
    const size_t at = line.find("\"ms\":");
    clock.push_back(std::stoi(line.substr(at + 5)));
  }
  ASSERT_EQ(clock.size(), 60u);
  // Frame 9 is due 50 x 9 / 3 = 150 ms after frame 0, so pacing was still regular before the
  // stall.
  EXPECT_EQ(clock[9] - clock[0], 150);
  // The stall after frame 9 is dropped: frames 10 to 59 of the cycle run back to back.
  EXPECT_EQ(clock[10] - clock[9], 3000);
  EXPECT_EQ(clock[59], clock[10]);
}

TEST(GameLoopTest, TheSimulatorRefusesABadKeyScript) {
  SimOptions options;
  options.keysText = "10 +SPACE\n";
  const SimResult result = RunSim(options);
  EXPECT_FALSE(result.ok);
  EXPECT_NE(result.error.find("line 1"), std::string::npos) << result.error;
}

}  // namespace
