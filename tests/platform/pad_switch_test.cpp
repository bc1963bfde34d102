// One controller input as the frames see it: presses shorter than a frame, the debounce time
// over patterns of bouncing presses, and a stick's gap around its threshold.
#include "platform/pad_bindings.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// A change of the input at a moment, or a frame boundary (frame = true) at which the next
// frame's view is taken.
struct Step {
  uint32_t ms;
  char what;  // '+' down, '-' up, 'f' a frame boundary
};

struct PatternCase {
  const char* what;
  int debounceMs;
  std::vector<Step> steps;
  std::string frames;  // what each boundary gives the next frame: 'X' down, '.' up
};

TEST(PadSwitch, DebounceOverPressPatterns) {
  const PatternCase cases[] = {
      {"held over frames", 0, {{0, 'f'}, {5, '+'}, {16, 'f'}, {33, 'f'}, {40, '-'}, {50, 'f'}},
       ".XX."},
      {"press and release within one frame show once", 0,
       {{0, 'f'}, {3, '+'}, {9, '-'}, {16, 'f'}, {33, 'f'}}, ".X."},
      {"a tap within a frame while debouncing still shows", 10,
       {{0, 'f'}, {3, '+'}, {20, '-'}, {20, 'f'}, {36, 'f'}}, ".X."},
      {"two taps in one frame are one frame down", 0,
       {{0, 'f'}, {2, '+'}, {4, '-'}, {8, '+'}, {10, '-'}, {16, 'f'}, {33, 'f'}}, ".X."},
      {"without debounce a bounce is a second press", 0,
       {{0, 'f'}, {1, '+'}, {16, 'f'}, {20, '-'}, {22, '+'}, {33, 'f'}, {40, '-'}, {50, 'f'}},
       ".XX."},
      {"a bouncing press is one press", 20,
       {{0, 'f'}, {1, '+'}, {3, '-'}, {5, '+'}, {7, '-'}, {9, '+'}, {16, 'f'}, {33, 'f'},
        {60, '-'}, {66, 'f'}},
       ".XX."},
      {"a bouncing release does not stay down", 20,
       {{0, 'f'}, {1, '+'}, {16, 'f'}, {40, '-'}, {42, '+'}, {44, '-'}, {50, 'f'}, {66, 'f'}},
       ".X.."},
      {"a release within the debounce time is taken once it is over", 20,
       {{0, 'f'}, {1, '+'}, {6, '-'}, {16, 'f'}, {33, 'f'}, {50, 'f'}}, ".X.."},
      {"a bounce that ends down is taken once the time is over", 20,
       {{0, 'f'}, {1, '+'}, {16, 'f'}, {30, '-'}, {35, '+'}, {40, 'f'}, {56, 'f'}, {73, 'f'}},
       ".X.XX"},
      {"a second press after the debounce time counts", 10,
       {{0, 'f'}, {1, '+'}, {5, '-'}, {16, 'f'}, {20, '+'}, {33, 'f'}, {36, '-'}, {50, 'f'}},
       ".XX."},
  };
  for (const PatternCase& c : cases) {
    PadSwitch input;
    std::string frames;
    for (const Step& step : c.steps) {
      if (step.what == 'f')
        frames += input.FrameDown(step.ms, c.debounceMs) ? 'X' : '.';
      else
        input.Change(step.what == '+', step.ms, c.debounceMs);
    }
    EXPECT_EQ(frames, c.frames) << c.what;
  }
}

TEST(PadSwitch, ADeviceGoneReleasesAtOnce) {
  PadSwitch input;
  input.Change(true, 10, 50);
  EXPECT_TRUE(input.FrameDown(16, 50));
  input.Release();
  EXPECT_FALSE(input.FrameDown(20, 50));
  EXPECT_FALSE(input.raw());
}

TEST(PadSwitch, AStickHasAGapAroundItsThreshold) {
  PadInput axis;
  axis.kind = PadInputKind::Axis;
  axis.direction = -1;
  axis.threshold = 50;
  struct Move {
    int value;
    bool held;
  };
  // Half way is 16384 of 32767; the gap is 5 points either side.
  const Move moves[] = {{0, false},      {-16384, false}, {-17900, false}, {-18100, true},
                        {-16384, true},  {-14800, true},  {-14600, false}, {-16384, false},
                        {32767, false},  {-32768, true},  {20000, false}};
  bool held = false;
  for (const Move& move : moves) {
    held = AxisHolds(axis, move.value, held);
    EXPECT_EQ(held, move.held) << move.value;
  }
}

}  // namespace
