#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <iterator>
#include <new>
#include <string>
#include <vector>

#include "kit_fixture.h"
#include "platform/font_file.h"
#include "platform/kit_internal.h"

namespace {
// Counted by the replaced operator new below, which the kit's sound threads call too.
std::atomic<int> newCalls{0};
}  // namespace

// AddressSanitizer brings its own operator new, which must stay in charge of its build.
#ifndef __SANITIZE_ADDRESS__
#define LUMAROC_COUNTS_NEW 1
void* operator new(std::size_t size) {
  ++newCalls;
  if (void* p = std::malloc(size ? size : 1)) return p;
  throw std::bad_alloc();
}
// Kept out of line: inlined into a caller, GCC sees free() given what operator new returned and
// warns of a mismatched pair, not knowing that this new is malloc underneath.
[[gnu::noinline]] void operator delete(void* p) noexcept { std::free(p); }
[[gnu::noinline]] void operator delete(void* p, std::size_t) noexcept { std::free(p); }
#endif

namespace {

struct Box {
  int x1 = kCanvasWidth, y1 = kCanvasHeight, x2 = -1, y2 = -1;  // inclusive; x2 < 0 when empty
  int height() const { return y2 - y1 + 1; }
};

Box InkBox() {
  Box box;
  for (int y = 0; y < kCanvasHeight; ++y)
    for (int x = 0; x < kCanvasWidth; ++x)
      if (TheCanvas().pixels[y * kCanvasWidth + x] != 0) {
        box.x1 = std::min(box.x1, x);
        box.y1 = std::min(box.y1, y);
        box.x2 = std::max(box.x2, x);
        box.y2 = std::max(box.y2, y);
      }
  return box;
}

class TextTest : public KitTest {};

// IPA Gothic on Linux and under Wine (shipped beside the program); MS Gothic on Windows.
TEST(FontFileTest, OpensAJapaneseGothicFace) {
  FT_Library library = nullptr;
  ASSERT_EQ(FT_Init_FreeType(&library), 0);
  FT_Face face = nullptr;
  std::string failure;
  ASSERT_EQ(OpenGothicFace(library, face, failure), 0) << failure;
  ASSERT_NE(face, nullptr);
  const std::string family = face->family_name != nullptr ? face->family_name : "";
  EXPECT_TRUE(family == "IPAGothic" || family == "MS Gothic") << family;
  EXPECT_NE(FT_Get_Char_Index(face, U'\u66F2'), 0u) << "no glyph for a kanji";
  FT_Done_Face(face);
  FT_Done_FreeType(library);
}

TEST(NarrowToUtf8Test, ConvertsShiftJisTitles) {
  struct Case {
    const char* sjis;
    const char* utf8;
  };
  const Case cases[] = {
      {"PUSH ENTER KEY", "PUSH ENTER KEY"},
      {"\x8C\x8E\x89" "e\x89~\x95\x91\x81`\x95\x97\x82\xCC\x8F\xCD\x81`", u8"月影円舞～風の章～"},
      {"\x8E\xB4 -Shizuku-", u8"雫 -Shizuku-"},
      {"\x81`", "\xEF\xBD\x9E"},  // the wave dash of code page 932 is U+FF5E
      {"\xB1\xB2", u8"ｱｲ"},       // half-width katakana take one byte each
      {"A\xFF" "B", "A?B"},        // not Shift-JIS: kept readable
      {"", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(NarrowToUtf8(c.sjis), c.utf8) << c.utf8;
}

TEST_F(TextTest, TopLeftCornerIsThePointAndSizeIsTheCellHeight) {
  // "H" and "g" together span from about the cap height to below the baseline.
  for (int size : {16, 32}) {
    ClearScreen();
    ASSERT_EQ(SetTextSize(size), 0);
    DrawTextFormatted(100, 200, ColorFromRgb(255, 255, 255), "Hg%d", 7);
    const Box box = InkBox();
    EXPECT_GE(box.x1, 100) << size;
    EXPECT_LE(box.x1, 100 + size / 4) << size;
    EXPECT_GE(box.y1, 200) << size;
    EXPECT_LE(box.y2, 200 + size) << size;
    EXPECT_GE(box.height(), size * 3 / 4) << size;
  }
}

TEST_F(TextTest, DrawsInTheColourAndBlends) {
  const int color = ColorFromRgb(10, 200, 30);
  DrawTextFormatted(10, 10, color, "\x81\xA1");  // ■, full coverage inside
  EXPECT_EQ(Pixel(18, 18), 0x0AC81Eu);
  SetBlend(1, 100);
  DrawTextFormatted(10, 40, ColorFromRgb(255, 255, 255), "\x81\xA1");
  SetBlend(0, 0);
  EXPECT_EQ(Pixel(18, 48), 0x646464u);
}

TEST_F(TextTest, JapaneseTitlesDrawFullWidthGlyphs) {
  // 真夜中天文台: six full-width characters, each a 16-pixel cell wide.
  DrawTextFormatted(0, 0, ColorFromRgb(255, 255, 255), "\x90^\x96\xE9\x92\x86\x93V\x95\xB6\x91\xE4");
  const Box box = InkBox();
  EXPECT_GE(box.x2, 5 * 16);
  EXPECT_LT(box.x2, 6 * 16);
  ClearScreen();
  DrawTextFormatted(0, 0, ColorFromRgb(255, 255, 255), "\x81`");  // ～ must not be dropped
  EXPECT_GE(InkBox().x2, 0);
}

TEST_F(TextTest, BadBytesAndLongTextAreSafe) {
  // A lone lead byte, an invalid byte and a lead byte cut off at the end; the ASCII still draws.
  DrawTextFormatted(0, 0, ColorFromRgb(255, 255, 255), "\x81 A\xFF" "B\x82");
  EXPECT_GE(InkBox().x2, 0);
  const std::string longText(5000, 'W');
  EXPECT_EQ(DrawTextFormatted(0, 100, ColorFromRgb(255, 255, 255), "%s", longText.c_str()), 0);
  EXPECT_EQ(DrawTextFormatted(0, 0, 0, nullptr), -1);
}

TEST_F(TextTest, SizeDefaultsTo16AndRefusesNonsense) {
  EXPECT_EQ(SetTextSize(0), -1);
  EXPECT_EQ(SetTextSize(-5), -1);
  EXPECT_EQ(SetTextSize(100000), -1);
  DrawTextFormatted(0, 0, ColorFromRgb(255, 255, 255), "\x81\xA1");
  const Box first = InkBox();
  SetTextSize(40);
  EndPlatform();
  ASSERT_EQ(InitPlatform(), 0);  // a restarted kit is back at size 16
  DrawTextFormatted(0, 0, ColorFromRgb(255, 255, 255), "\x81\xA1");
  const Box again = InkBox();
  EXPECT_EQ(again.x2, first.x2);
  EXPECT_EQ(again.y2, first.y2);
}

// A text drawn again, after enough other texts to have taken every remembered layout's place,
// draws the pixels it drew the first time: the same bytes at another size, bytes that differ
// only at the end, a line break, an empty text and one too long to be remembered among them.
TEST_F(TextTest, TextDrawnAgainAfterOthersDrawsItsFirstPixels) {
  struct Case {
    int size;
    std::string text;
  };
  std::vector<Case> cases = {{16, "again 1"},  {24, "again 1"}, {16, "again 2"},
                             {16, "again\n1"}, {16, ""},        {12, std::string(80, 'g') + "!"}};
  for (int n = 0; n < 40; ++n) cases.push_back({14 + n % 3, "others " + std::to_string(n)});
  const int color = ColorFromRgb(200, 100, 50);
  std::vector<std::vector<uint32_t>> first;
  for (const Case& c : cases) {
    ClearScreen();
    SetTextSize(c.size);
    DrawTextFormatted(3, 40, color, "%s", c.text.c_str());
    first.emplace_back(std::begin(TheCanvas().pixels), std::end(TheCanvas().pixels));
  }
  EXPECT_NE(first[0], first[1]);
  EXPECT_NE(first[0], first[2]);
  EXPECT_NE(first[0], first[3]);
  for (int round = 0; round < 2; ++round)
    for (size_t i = 0; i < cases.size(); ++i) {
      ClearScreen();
      SetTextSize(cases[i].size);
      DrawTextFormatted(3, 40, color, "%s", cases[i].text.c_str());
      EXPECT_TRUE(std::equal(first[i].begin(), first[i].end(), std::begin(TheCanvas().pixels)))
          << "size " << cases[i].size << " \"" << cases[i].text << "\" round " << round;
    }
}

TEST_F(TextTest, RepeatedTextDoesNotAllocate) {
#ifndef LUMAROC_COUNTS_NEW
  GTEST_SKIP() << "allocations are counted only without AddressSanitizer";
#endif
  const char* title = "\x8C\x8E\x89" "e\x89~\x95\x91\x81`\x95\x97\x82\xCC\x8F\xCD\x81`";
  SetTextSize(14);
  DrawTextFormatted(0, 0, ColorFromRgb(255, 255, 255), title);
  DrawTextFormatted(0, 20, ColorFromRgb(255, 255, 255), "%d points", 1234);
  newCalls = 0;
  DrawTextFormatted(0, 0, ColorFromRgb(255, 255, 255), title);
  DrawTextFormatted(0, 20, ColorFromRgb(255, 255, 255), "%d points", 4321);
  EXPECT_EQ(newCalls, 0);
}

}  // namespace
