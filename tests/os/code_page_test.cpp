// Conversions between the character sets, on the system's own tables for the code pages: the
// same answers on every system.
#include <gtest/gtest.h>

#include <string>

#include "os/utf.h"

namespace {

// The conversion as a string, or "invalid".
std::string Convert(const char* from, const char* to, const std::string& text, size_t room = 256) {
  std::string out(room, '\x7F');
  const long n = ConvertCharset(from, to, text.data(), text.size(), &out[0], out.size());
  if (n < 0) return "invalid";
  EXPECT_EQ(out.substr(static_cast<size_t>(n), 4), std::string(4, '\0')) << "the terminator";
  return out.substr(0, static_cast<size_t>(n));
}

struct ShiftJisCase {
  const char* sjis;
  const char* utf8;  // nullptr: not Shift-JIS
  const char* back = nullptr;  // the bytes the character goes back to, where not sjis
};

// Shift-JIS as code page 932 has it, with the single bytes the systems' tables disagree on.
const ShiftJisCase kShiftJisCases[] = {
    {"A~\\", "A~\\"},                    // ASCII, backslash and tilde included
    {"\x95\x5C", "\xE8\xA1\xA8"},        // 表: the trail byte is a backslash
    {"\x83\x5C", "\xE3\x82\xBD"},        // ソ
    {"\xB1\xDF", "\xEF\xBD\xB1\xEF\xBE\x9F"},  // half-width katakana ｱﾟ
    {"\x81\x60", "\xEF\xBD\x9E"},        // the wave dash of code page 932 is U+FF5E
    {"\x87\x40", "\xE2\x91\xA0"},        // ① from the NEC row
    {"\xED\x40", "\xE7\xBA\x8A", "\xFA\x5C"},  // 纊: the NEC-selected IBM row goes back to IBM's
    {"\xFA\x40", "\xE2\x85\xB0"},        // ⅰ from the IBM rows
    {"\xF0\x40", "\xEE\x80\x80"},        // the first user-defined character, U+E000
    {"\x80", nullptr},                   // U+0080 on Windows, nothing in glibc: nothing here
    {"\xA0", nullptr},
    {"\xFD", nullptr},
    {"\xFF", nullptr},
    {"A\x80" "B", nullptr},
    {"\x81", nullptr},                   // a lead byte with nothing after it
    {"\x81\x20", nullptr},               // a lead byte with a trail that is none
};

TEST(CodePage, ShiftJisIsTheSameOnEverySystem) {
  for (const ShiftJisCase& c : kShiftJisCases) {
    const std::string got = Convert("CP932", "UTF-8", c.sjis);
    if (c.utf8 == nullptr) {
      EXPECT_EQ(got, "invalid") << testing::PrintToString(std::string(c.sjis));
      continue;
    }
    EXPECT_EQ(got, c.utf8) << testing::PrintToString(std::string(c.sjis));
    EXPECT_EQ(Convert("UTF-8", "CP932", c.utf8), c.back != nullptr ? c.back : c.sjis) << "back: " << c.utf8;
  }
}

// Characters that only a one-way mapping would put into code page 932 are not in it: on Linux
// U+00A5 would become the path separator 0x5C.
TEST(CodePage, OnlyCharactersThatComeBackAreInShiftJis) {
  for (const char* utf8 : {"\xC2\x80", "\xC2\xA5", "\xE2\x80\xBE", "\xE2\x80\x96", "\xE3\x80\x9C",
                           "\xEF\xA3\xB0", "\xC3\xA9"}) {
    EXPECT_EQ(Convert("UTF-8", "CP932", utf8), "invalid") << testing::PrintToString(std::string(utf8));
  }
}

TEST(CodePage, UnicodeFormsRoundTripAndRejectWhatTheyCannotHold) {
  const std::string utf8 = "a\xC3\xBC\xE5\x90\x8D\xF0\x9F\x8E\xB5";  // a ü 名 🎵
  const std::string utf16le("a\0\xFC\0\x0D\x54\x3C\xD8\xB5\xDF", 10);
  const std::string utf16be("\0a\0\xFC\x54\x0D\xD8\x3C\xDF\xB5", 10);
  const std::string utf32le("a\0\0\0\xFC\0\0\0\x0D\x54\0\0\xB5\xF3\x01\0", 16);
  EXPECT_EQ(Convert("UTF-8", "UTF-16LE", utf8), utf16le);
  EXPECT_EQ(Convert("UTF-8", "UTF-16BE", utf8), utf16be);
  EXPECT_EQ(Convert("UTF-8", "UTF-32LE", utf8), utf32le);
  EXPECT_EQ(Convert("UTF-16LE", "UTF-8", utf16le), utf8);
  EXPECT_EQ(Convert("UTF-16BE", "UTF-8", utf16be), utf8);
  EXPECT_EQ(Convert("UTF-32LE", "UTF-8", utf32le), utf8);
  EXPECT_EQ(Convert("utf-8", "utf-16le", "x"), std::string("x\0", 2)) << "names in any case";

  const std::string invalidUtf8[] = {"\xC0\x80", "\xED\xA0\x80", "\xF4\x90\x80\x80", "\xE3\x81",
                                     "\x80", "\xFF"};
  for (const std::string& bad : invalidUtf8)
    EXPECT_EQ(Convert("UTF-8", "UTF-16LE", bad), "invalid") << testing::PrintToString(bad);
  EXPECT_EQ(Convert("UTF-16LE", "UTF-8", std::string("\x3C\xD8", 2)), "invalid") << "a lone surrogate";
  EXPECT_EQ(Convert("UTF-16LE", "UTF-8", "abc"), "invalid") << "an odd byte count";
  EXPECT_EQ(Convert("UTF-32LE", "UTF-8", std::string("\0\0\x11\0", 4)), "invalid") << "past U+10FFFF";
  EXPECT_EQ(Convert("UTF-8", "KOI8-R", "x"), "invalid") << "a set it does not know";
}

TEST(CodePage, OtherDoubleByteCodePagesComeFromTheSystem) {
  const std::string chinese = "\xE4\xB8\xAD\xE6\x96\x87";  // 中文
  EXPECT_EQ(Convert("UTF-8", "GBK", chinese), "\xD6\xD0\xCE\xC4");
  EXPECT_EQ(Convert("UTF-8", "CP950", chinese), "\xA4\xA4\xA4\xE5");
  EXPECT_EQ(Convert("UTF-8", "CP949", "\xED\x95\x9C"), "\xC7\xD1");  // 한
  EXPECT_EQ(Convert("GBK", "UTF-8", "\xD6\xD0\xCE\xC4"), chinese);
}

TEST(CodePage, TheOutputMustHaveRoomForTheTextAndItsTerminator) {
  EXPECT_EQ(Convert("UTF-8", "UTF-16LE", "abc", 10), std::string("a\0b\0c\0", 6));
  EXPECT_EQ(Convert("UTF-8", "UTF-16LE", "abc", 9), "invalid");
  EXPECT_EQ(Convert("UTF-8", "CP932", "\xE8\xA1\xA8", 6), "\x95\x5C");
  EXPECT_EQ(Convert("UTF-8", "CP932", "\xE8\xA1\xA8", 5), "invalid");
  EXPECT_EQ(Convert("CP932", "UTF-8", "", 4), "");
  std::string long_text(5000, 'x');  // past the stack buffer
  EXPECT_EQ(Convert("CP932", "UTF-8", long_text, 5004), long_text);
}

TEST(CodePage, Utf16ToUtf8WritesATerminatorAndRefusesLoneSurrogates) {
  char out[8];
  EXPECT_EQ(Utf16ToUtf8(u"ab\u540D", 3, out, sizeof out), 5);
  EXPECT_EQ(std::string(out), "ab\xE5\x90\x8D");
  EXPECT_EQ(Utf16ToUtf8(u"ab\u540D", 3, out, 5), -1) << "no room for the terminator";
  const char16_t lone[] = {u'a', 0xDC00, 0};
  EXPECT_EQ(Utf16ToUtf8(lone, 2, out, sizeof out), -1);
  EXPECT_EQ(Utf16Length(u"\u540Dxy"), 3u);
}

// Paths a player's folders may hold: any script, and a character outside the first plane.
TEST(CodePage, Utf16FromUtf8TakesAnyTextAndRefusesBrokenBytes) {
  EXPECT_EQ(Utf16FromUtf8("C:/Users/\xE5\x90\x8D/AppData"), u"C:/Users/\u540D/AppData");
  EXPECT_EQ(Utf16FromUtf8("\xF0\x9F\x8E\xB5"), u"\U0001F3B5");
  EXPECT_EQ(Utf16FromUtf8("a"), u"a");
  EXPECT_EQ(Utf16FromUtf8(""), u"");
  EXPECT_EQ(Utf16FromUtf8("ab\xE5\x90"), u"") << "a cut character";
  EXPECT_EQ(Utf16FromUtf8("\xC0\xAF"), u"") << "an overlong form";
}

}  // namespace
