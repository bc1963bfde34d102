/*
 * Loads the project's style file and checks a few of its values, then hands altered copies to the
 * same loader and expects each to be refused. The fault cases are built from the real file's text,
 * with a line added or the tail cut off, so they mean something only while that file loads.
 */
#include "art_style.h"

#include <gtest/gtest.h>

#include <string>

#include "test_support.h"

namespace {

using art::ArtStyle;
using art::LoadArtStyle;

const std::string kStylePath = std::string(LUMAROC_CONTENT_SOURCE) + "/art/style.txt";

}  // namespace

TEST(ArtStyle, ReadsTheProjectStyle) {
  ArtStyle style;
  std::string error;
  ASSERT_TRUE(LoadArtStyle(kStylePath, &style, &error)) << error;
  EXPECT_EQ(style.titleWord, "Lumaroc");
  EXPECT_FLOAT_EQ(style.grade[9].r, 1.0f);  // the top grade is gold: full red
  EXPECT_FALSE(style.labels[2].empty());
}

// Each fault in an otherwise good file is refused with a message that points at it.
TEST(ArtStyle, RefusesFaultyFiles) {
  // Must end in a newline, or a line appended below would join the last one.
  const std::string good = ReadText(kStylePath);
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
    WriteBytes(dir / "style.txt", c.text);
    ArtStyle style;
    std::string error;
    EXPECT_FALSE(LoadArtStyle(dir / "style.txt", &style, &error)) << c.what;
    // Matched in part, since messages can begin with the temporary folder's path.
    EXPECT_NE(error.find(c.message), std::string::npos) << c.what << ": " << error;
  }
  ArtStyle style;
  std::string error;
  EXPECT_FALSE(LoadArtStyle("/nonexistent/style.txt", &style, &error));
  EXPECT_EQ(error, "/nonexistent/style.txt: no such file");
}
