// Controller bindings as settings: every input form in the file and on the command line, the
// values refused with their lines, the conflicts that stop the game, and the keys they hold.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/game_keys.h"
#include "platform/pad_bindings.h"
#include "shell/settings.h"

namespace {

// Turns parsed inputs into the strings PadInputText gives, in the same order, so the checks below
// compare readable text and a failure prints the bindings themselves.
std::vector<std::string> Texts(const std::vector<PadInput>& inputs) {
  std::vector<std::string> texts;
  for (const PadInput& input : inputs) texts.push_back(PadInputText(input));
  return texts;
}

struct GoodCase {
  const char* value;
  std::vector<std::string> inputs;  // each as the settings write it back
};

// Each value is parsed into pad.up and checked as text, then that text is parsed again into a menu
// action. The second pass shows both that the written form is valid input and that play and menu
// settings take the same forms.
TEST(PadSettings, EveryInputFormIsTakenAndWrittenBackTheSame) {
  // The written form is the shortest one: hat 0 and a threshold of 50 are left out, so "hat 0
  // down" becomes "hat down" and "axis 0+ 50" becomes "axis 0+", while "axis 0- 30%" keeps its 30
  // and loses the sign. Capitals in "Button" are lowered, but a device name keeps its own. A comma
  // inside the brackets belongs to the name and does not split the list.
  const GoodCase cases[] = {
      {"button 0", {"button 0"}},
      {"Button 12", {"button 12"}},
      {"button 2, hat up", {"button 2", "hat up"}},
      {"hat 1 left", {"hat 1 left"}},
      {"hat 0 down", {"hat down"}},
      {"axis 1-", {"axis 1-"}},
      {"axis 1 +", {"axis 1+"}},
      {"axis 3+ 75", {"axis 3+ 75"}},
      {"axis 0- 30%", {"axis 0- 30"}},
      {"axis 0+ 50", {"axis 0+"}},
      {"[USB Dance Pad] button 3", {"[USB Dance Pad] button 3"}},
      {"[Pad, the second] hat right , button 1", {"[Pad, the second] hat right", "button 1"}},
  };
  for (const GoodCase& c : cases) {
    Settings settings;
    // ApplySetting returns the reason for a refusal, so an empty string means the value was taken.
    EXPECT_EQ(ApplySetting(settings, "pad.up", c.value), "") << c.value;
    EXPECT_EQ(Texts(settings.pads.inputs[0]), c.inputs) << c.value;
    // What is written back reads back the same.
    std::string joined;
    // Joined as a player would write a list: {"button 2", "hat up"} becomes "button 2, hat up".
    for (const std::string& text : c.inputs) joined += (joined.empty() ? "" : ", ") + text;
    Settings again;
    EXPECT_EQ(ApplySetting(again, "pad.menu_left", joined), "") << joined;
    // The menu actions run up, down, left, right from kPadMenuUp, so + 2 is pad.menu_left.
    EXPECT_EQ(Texts(again.pads.inputs[kPadMenuUp + 2]), c.inputs) << joined;
  }
}

TEST(PadSettings, BadValuesAreToldWithTheirLineAndLeaveTheBindingAlone) {
  Settings settings;
  std::vector<std::string> problems;
  ReadSettingsText(
      "pad.down = button 1\n"
      "pad.up = button\n"
      "pad.up = button 256\n"
      "pad.left = hat sideways\n"
      "pad.right = axis 2\n"
      "pad.up2 = axis 2+ 95\n"
      "pad.down2 = knob 3\n"
      "pad.left2 = button 1,,button 2\n"
      "pad.right2 = [Pad button 1\n"
      "pad.enter = [] button 1\n"
      "pad.jump = button 4\n"
      "pad.debounce = 101\n"
      "pad.down = button 2\n",
      "t.ini", settings, problems);
  const std::vector<std::string> expected = {
      "t.ini:2: 'button' is not `button N`, `hat [N] up|down|left|right` or `axis N+|N- [PERCENT]`",
      "t.ini:3: 'button 256': a button is a number from 0 to 255",
      "t.ini:4: 'hat sideways': a hat's direction is up, down, left or right",
      "t.ini:5: 'axis 2': an axis needs its direction, + or -",
      "t.ini:6: 'axis 2+ 95': an axis's threshold is a percent from 10 to 90",
      "t.ini:7: 'knob 3' is not `button N`, `hat [N] up|down|left|right` or `axis N+|N- [PERCENT]`",
      "t.ini:8: an input is missing between commas",
      "t.ini:9: '[Pad button 1' has no ] after its device",
      "t.ini:10: '[] button 1' names no device between [ and ]",
      "t.ini:11: unknown setting 'pad.jump'",
      "t.ini:12: '101' is not a whole number from 0 to 100",
      "t.ini:13: pad.down was already set on line 1",
  };
  EXPECT_EQ(problems, expected);
  EXPECT_EQ(Texts(settings.pads.inputs[1]), std::vector<std::string>{"button 1"});
  // No other action may hold anything. That includes pad.left2, whose "button 1,,button 2" has two
  // good inputs around the gap: a list is taken whole or not at all.
  for (int action = 0; action < kPadActionCount; ++action) {
    if (action == 1) continue;
    EXPECT_TRUE(settings.pads.inputs[action].empty()) << PadActionName(action);
  }
  EXPECT_EQ(settings.pads.debounceMs, 0);
}

TEST(PadSettings, TheCommandLineTakesThemAndWinsOverTheFile) {
  Settings settings;
  std::vector<std::string> problems;
  // The file goes in first and the arguments after it into the same Settings; that order is what
  // lets the command line win.
  ReadSettingsText("pad.up = button 0\npad.debounce = 10\n", "t.ini", settings, problems);
  // A value may be the next argument or follow '='. A list with commas and spaces is still one
  // argument, and --map-pad stands alone.
  const char* argv[] = {"lumaroc", "--pad.up", "hat up, button 5", "--pad.debounce=25",
                        "--pad.escape=[Dance Pad] button 9", "--map-pad"};
  std::string error;
  ASSERT_TRUE(ApplySettingsArguments(6, argv, settings, error)) << error;
  // The new list replaces the file's, it is not added to it: button 0 is gone.
  EXPECT_EQ(Texts(settings.pads.inputs[0]), (std::vector<std::string>{"hat up", "button 5"}));
  EXPECT_EQ(Texts(settings.pads.inputs[kPadEscape]), std::vector<std::string>{"[Dance Pad] button 9"});
  EXPECT_EQ(settings.pads.debounceMs, 25);
  EXPECT_TRUE(settings.mapPad);

  const char* bad[] = {"lumaroc", "--pad.left", "axis 1"};
  EXPECT_FALSE(ApplySettingsArguments(3, bad, settings, error));
  // With no file line to point at, the option's name leads the message instead.
  EXPECT_EQ(error, "--pad.left: 'axis 1': an axis needs its direction, + or -");
  std::vector<std::string> fileProblems;
  ReadSettingsText("map-pad = yes\n", "t.ini", settings, fileProblems);
  EXPECT_EQ(fileProblems, std::vector<std::string>{"t.ini:1: unknown setting 'map-pad'"});
}

struct ConflictCase {
  const char* lines;
  const char* conflict;  // empty: none
};

// PadConflict names the two settings and the input they share, or returns an empty string.
// pad.enter clashes with menu actions but not with play ones, while pad.escape clashes with both
// sets.
TEST(PadSettings, TwoActionsOfOneSetOnOneInputAreAConflict) {
  // An input without a device stands for that input on whichever pad, so "button 1" meets "[Pad]
  // button 1", yet the same button on two differently named pads is no clash. The threshold does
  // not tell two inputs apart: a push past 70 on axis 1- has also passed 30.
  const ConflictCase cases[] = {
      {"pad.up = button 1\npad.down = button 1\n", "pad.up and pad.down are both button 1"},
      {"pad.up = button 1\npad.right2 = button 2, [Pad] button 1\n",
       "pad.up and pad.right2 are both [Pad] button 1"},
      {"pad.up = [Pad A] button 1\npad.down = [Pad B] button 1\n", ""},
      {"pad.up = hat up\npad.down = hat down\n", ""},
      {"pad.up = axis 1-\npad.down = axis 1+\n", ""},
      {"pad.up = axis 1- 30\npad.down = axis 1- 70\n", "pad.up and pad.down are both axis 1- 30"},
      // A play action and a menu action may share an input, as their keys may.
      {"pad.up = button 0\npad.menu_up = button 0\npad.down2 = button 1\npad.enter = button 1\n", ""},
      {"pad.enter = button 3\npad.menu_down = button 3\n",
       "pad.enter and pad.menu_down are both button 3"},
      {"pad.left = button 4\npad.escape = button 4\n", "pad.left and pad.escape are both button 4"},
      {"pad.menu_left = hat left\npad.escape = hat left\n",
       "pad.menu_left and pad.escape are both hat left"},
  };
  for (const ConflictCase& c : cases) {
    Settings settings;
    std::vector<std::string> problems;
    ReadSettingsText(c.lines, "t.ini", settings, problems);
    // A refused line would leave its action unbound, and the case could then show no conflict for
    // the wrong reason.
    ASSERT_TRUE(problems.empty()) << c.lines;
    EXPECT_EQ(PadConflict(settings.pads), c.conflict) << c.lines;
  }
}

TEST(PadSettings, EachActionHoldsTheKeyItsKeySettingGives) {
  Settings settings;
  std::vector<std::string> problems;
  ReadSettingsText("key.up = J\nkey.right2 = L\nkey.enter = SPACEBAR\nkey.menu_down = K\n", "t.ini",
                   settings, problems);
  ASSERT_TRUE(problems.empty());
  const PadBindings pads = PadBindingsOf(settings);
  // In action order: four directions, their second set, enter, the four menu directions, escape.
  // key.up = J changes the first entry only; the menu's up stays UP.
  const char* const expected[kPadActionCount] = {"J", "DOWN", "LEFT",  "RIGHT", "W", "S", "A",
                                                 "L", "SPACEBAR", "UP", "K", "LEFT", "RIGHT",
                                                 "ESCAPE"};
  for (int action = 0; action < kPadActionCount; ++action)
    EXPECT_EQ(pads.keys[action], ScanCodeOfKeyName(expected[action])) << PadActionName(action);
}

}  // namespace
