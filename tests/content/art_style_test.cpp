#include "art_style.h"

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <fstream>
#include <string>

#include "test_support.h"

namespace {

const std::string kStylePath = std::string(LUMAROC_CONTENT_SOURCE) + "/art/style.txt";

std::string ReadAll(const std::string& path) {
  std::ifstream in(path);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace

TEST(ArtStyle, ReadsTheProjectStyle) {
  ArtStyle style;
  std::string error;
  ASSERT_EQ(LoadArtStyle(kStylePath, style, error), 0) << error;
  EXPECT_EQ(style.titleWord, "Lumaroc");
  EXPECT_FLOAT_EQ(style.grade[9].r, 1.0f);  // the top grade is gold: full red
  EXPECT_FALSE(style.labels[2].empty());
}

// Each fault in an otherwise good file is refused with a message that points at it.
TEST(ArtStyle, RefusesFaultyFiles) {
  const std::string good = ReadAll(kStylePath);
  struct Case {
    const char* what;
    std::string text;
    const char* message;
  } cases[] = {
      {"unknown key", good + "colour.sky = #112233\n", "unknown key colour.sky"},
      {"key twice", good + "text.best = TOP\n", "text.best is given twice"},
      {"no equals sign", good + "text.best TOP\n", "expected key = value"},
      {"short colour", "colour.ink = #12345\n" + good,
       "style.txt:1: colour.ink: expected a colour"},
      {"bad hex digit", "colour.ink = #12345G\n" + good, "expected a colour"},
      {"missing key", good.substr(0, good.find("text.grade")), "text.grade is missing"},
  };
  for (const Case& c : cases) {
    TempDir dir;
    WriteText(dir / "style.txt", c.text);
    ArtStyle style;
    std::string error;
    EXPECT_EQ(LoadArtStyle(dir / "style.txt", style, error), -1) << c.what;
    EXPECT_NE(error.find(c.message), std::string::npos) << c.what << ": " << error;
  }
  ArtStyle style;
  std::string error;
  EXPECT_EQ(LoadArtStyle("/nonexistent/style.txt", style, error), -1);
}

// The tool stops with one line naming the fault, before it spends time on the music.
TEST(ContentTool, ReportsFaultsAndExitsNonZero) {
  TempDir dir;
  MakeDirs(dir / "source/art");
  WriteText(dir / "source/art/style.txt", "colour.ink = black\n");
  struct Case {
    std::string arguments, message;
  } cases[] = {
      {"", "lumaroc-content: usage"},
      {dir / "out --bogus", "lumaroc-content: usage"},
      {dir / "out --source " + dir / "nowhere", "lumaroc-content: cannot read " + dir / "nowhere"},
      {dir / "out --source " + dir / "source", "style.txt:1: colour.ink: expected a colour"},
      {dir / "missing/out", "lumaroc-content: cannot create"},
  };
  for (const Case& c : cases) {
    const std::string command =
        std::string(LUMAROC_CONTENT_TOOL) + " " + c.arguments + " 2>" + (dir / "stderr");
    const int status = std::system(command.c_str());
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1) << c.arguments;
    EXPECT_NE(ReadAll(dir / "stderr").find(c.message), std::string::npos)
        << c.arguments << ": " << ReadAll(dir / "stderr");
  }
}
