// The header of a library play's own key log: the state carried into the play, written and read
// back whole, and lines that cannot be read refused with their line.
#include "shell/play_log_header.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Writes a state, checks the exact text, then reads it back from the middle of a script.
TEST(PlayLogHeader, TheCarriedStateReadsBackAsItWasWritten) {
  CarriedState state;
  state.chartKey = std::string(64, 'a') + "/3/9/123";
  // Only 647 below the largest signed 32-bit value, 2147483647, so the clock and the two pacing
  // times next to it must survive without loss at the top of the range.
  state.clock = 2147483000;
  state.pacing = {59, 2147482000, 2147482990};
  state.effectTimer = 4;
  state.lastJudgement = 2;
  state.pressedDirection = 7;
  // Every second of the nine keys is armed, and key 0 is the first digit written: 010101010. An
  // alternating pattern shows up a shifted or reversed order.
  for (int k = 0; k < kGameKeyCount; ++k) state.playKeys.armed[k] = k % 2;
  // Bits 0, 2 and 8 are set: 1 + 4 + 256 = 261, the decimal number on the line. Bit 8 is the last
  // of the nine keys.
  state.playKeys.pressedBits = 0x105;
  const std::string lines = CarriedStateLines(state);
  EXPECT_EQ(lines, "# chart: " + state.chartKey +
                       "\n# carried: clock=2147483000 pacing=59,2147482000,2147482990 effect=4 judgement=2 "
                       "direction=7 armed=010101010 pressed=261\n");
  CarriedState read;
  bool named = false;
  std::string error;
  // The two lines are found between another comment, here with a CRLF ending, and the first key
  // event.
  ASSERT_TRUE(ReadCarriedState("# lumaroc key log\r\n" + lines + "0 +LEFT\n", &read, &named, &error)) << error;
  EXPECT_TRUE(named);
  EXPECT_EQ(read.chartKey, state.chartKey);
  // Writing the read state again compares every written field at once.
  EXPECT_EQ(CarriedStateLines(read), lines);

  // A script without a chart line is a session's: nothing carried, nothing named.
  ASSERT_TRUE(ReadCarriedState("# settings: offset=0\n0 +ENTER\n", &read, &named, &error));
  // The flag was still true from the read above, so this also shows that a read clears it.
  EXPECT_FALSE(named);
}

TEST(PlayLogHeader, LinesThatCannotBeReadAreRefusedByTheirLine) {
  const std::string chart = "# chart: KEY\n";
  // The smallest line that reads; most of the carried cases below spoil one part of it.
  const std::string good = "clock=1 pacing=0,0,0 effect=0 judgement=0 direction=0 armed=000000000 pressed=0";
  // Several cases sit just past a limit. Nine keys make pressed at most 511, so 999 is refused;
  // pacing starting at 60 is refused where 59 was read above; eight armed digits are one short.
  // The doubled clock has the right number of fields but lacks pacing. A carried line with no
  // chart line is told without a line number.
  struct Case {
    std::string script, error;
  } cases[] = {
      {"# chart:\n", "line 1: a chart line names one chart"},
      {"# chart: A B\n", "line 1: a chart line names one chart"},
      {chart + "# chart: KEY\n", "line 2: a second chart line"},
      {"# carried: " + good + "\n", "a carried line without a chart line"},
      {chart + "# carried: " + good + "\n# carried: " + good + "\n", "line 3: a second carried line"},
      {chart + "# carried: clock=1\n", "line 2: the carried line cannot be read"},
      {chart + "# carried: " + good + " extra=1\n", "line 2: the carried line cannot be read"},
      {chart + "# carried: " + good.substr(0, good.size() - 1) + "999\n", "line 2: the carried line cannot be read"},
      {chart + "# carried: clock=1 clock=1 effect=0 judgement=0 direction=0 armed=000000000 pressed=0\n",
       "line 2: the carried line cannot be read"},
      {chart + "# carried: clock=-5 pacing=0,0,0 effect=0 judgement=0 direction=0 armed=000000000 pressed=0\n",
       "line 2: the carried line cannot be read"},
      {chart + "# carried: clock=1 pacing=60,0,0 effect=0 judgement=0 direction=0 armed=000000000 pressed=0\n",
       "line 2: the carried line cannot be read"},
      {chart + "# carried: clock=1 pacing=0,0 effect=0 judgement=0 direction=0 armed=000000000 pressed=0\n",
       "line 2: the carried line cannot be read"},
      {chart + "# carried: clock=1 pacing=0,0,0 effect=6 judgement=0 direction=0 armed=000000000 pressed=0\n",
       "line 2: the carried line cannot be read"},
      {chart + "# carried: clock=1 pacing=0,0,0 effect=0 judgement=0 direction=0 armed=00000000 pressed=0\n",
       "line 2: the carried line cannot be read"},
      {chart + "# carried: clock=1 pacing=0,0,0 effect=0 judgement=0 direction=0 armed=00000000x pressed=0\n",
       "line 2: the carried line cannot be read"},
  };
  for (const Case& c : cases) {
    CarriedState state;
    bool named = false;
    std::string error;
    EXPECT_FALSE(ReadCarriedState(c.script, &state, &named, &error)) << c.script;
    EXPECT_EQ(error, c.error) << c.script;
  }
}

}  // namespace
