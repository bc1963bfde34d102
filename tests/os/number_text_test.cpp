// Numbers from text: the whole text, in range, or nothing.
#include "os/number_text.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>

namespace {

// Runs the two parsers over tables of taken and refused texts, checking both the answer returned
// and the output variable. That variable starts at a value no case expects, so a refused text that
// wrote to it would show. Single calls then cover the narrower int and float outputs.
TEST(NumberText, WholeNumbersAreTheWholeTextWithinTheRange) {
  const struct {
    const char* text;
    bool taken;
    long value;
  } cases[] = {
      {"0", true, 0},       {"-200", true, -200}, {"+7", true, 7},      {"0042", true, 42},
      {"200", true, 200},   {"201", false, 0},    {"-201", false, 0},   {"", false, 0},
      {"-", false, 0},      {"+", false, 0},      {"+-3", false, 0},    {" 5", false, 0},
      {"5 ", false, 0},     {"5x", false, 0},     {"1.0", false, 0},    {"0x10", false, 0},
      {"99999999999999999999", false, 0},         {"-99999999999999999999", false, 0},
  };
  for (const auto& c : cases) {
    long value = 12345;
    EXPECT_EQ(ParseWholeNumber(c.text, -200L, 200L, value), c.taken) << c.text;
    EXPECT_EQ(value, c.taken ? c.value : 12345) << c.text;  // a refused text leaves it
  }
  int narrow = 0;
  EXPECT_TRUE(ParseWholeNumber("2147483647", 0, INT_MAX, narrow));
  EXPECT_EQ(narrow, INT_MAX);
  // One past INT_MAX has to be refused, not wrapped to a negative int.
  EXPECT_FALSE(ParseWholeNumber("2147483648", 0, INT_MAX, narrow));
  // A number held to a prefix of a longer buffer reads only its own characters.
  const std::string line = "12 34";
  // The view ends before the space, so "12" is taken; a parser that read on would meet " 34" and
  // refuse it, as it does "5 " above.
  EXPECT_TRUE(ParseWholeNumber(std::string_view(line).substr(0, 2), 0, 99, narrow));
  EXPECT_EQ(narrow, 12);
}

TEST(NumberText, DecimalsAreFiniteAndWithinTheRange) {
  const struct {
    const char* text;
    bool taken;
    double value;
  } cases[] = {
      {"120", true, 120},  {"-0.5", true, -0.5},  {"+2.25", true, 2.25}, {".5", true, 0.5},
      {"1e3", true, 1000}, {"1000.5", false, 0},  {"", false, 0},        {"inf", false, 0},
      {"nan", false, 0},   {"1e999", false, 0},   {" 1", false, 0},      {"1,5", false, 0},
      {"0x10", false, 0},  {"--1", false, 0},
  };
  for (const auto& c : cases) {
    // Within the range, yet expected by no case, so it can only remain if nothing was written.
    double value = -7;
    EXPECT_EQ(ParseDecimalNumber(c.text, -1000.0, 1000.0, value), c.taken) << c.text;
    EXPECT_EQ(value, c.taken ? c.value : -7) << c.text;
  }
  float single = 0;
  EXPECT_TRUE(ParseDecimalNumber("0.1", 0.0, 1.0, single));
  EXPECT_EQ(single, 0.1f);
}

}  // namespace
