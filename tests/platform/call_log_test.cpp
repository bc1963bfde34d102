/*
 * Runs a sequence of image, text and sound calls with the call log directed to a temporary file,
 * then compares the whole text written. The fixture opens the file after the kit's own set-up and
 * detaches it before closing. Since the comparison is of one string, the order of the calls
 * matters as much as their arguments.
 */
#include <cstdio>
#include <string>

#include "kit_fixture.h"
#include "platform/call_log.h"

namespace {

class CallLogTest : public KitTest {
 protected:
  void SetUp() override {
    KitTest::SetUp();
    log = std::tmpfile();
    SetCallLogFile(log);
  }
  void TearDown() override {
    // Detached before the close, so that nothing logged during the base tear-down can reach a
    // closed file.
    SetCallLogFile(nullptr);
    std::fclose(log);
    KitTest::TearDown();
  }
  std::string Lines() { return TextWritten(log); }
  FILE* log = nullptr;
};

TEST_F(CallLogTest, CallsAreLoggedWithTheirArgumentsAndHandleNames) {
  const std::string png = dir / "a.png", ogg = dir / "m.ogg";
  WriteSolidPng(png, 4, 2, 0xFFFFFFFFu);
  WriteSineOgg(ogg, 441, 441.0, 0.5);
  const int image = LoadImageFile(png.c_str(), 0);
  int cells[2];
  // The array that receives the handles is not part of the logged line.
  LoadImageGrid(png.c_str(), 2, 2, 1, 2, 2, cells, 0);
  DrawImage(1, 2, image, 1);
  DrawImageStretched(1, 2, 3, 4, cells[1], 0);
  DrawImageRotated(5, 6, 1.0, 0.017444444444444446, -1, 1, 0);
  SetTextSize(14);
  // The log holds the finished text in UTF-8, with the number already put in.
  DrawTextFormatted(7, 8, ColorFromRgb(255, 0, 16), "\x8E\xB4 %d", 5);
  const int sound = LoadSound(ogg.c_str(), 3, -1);
  SetSoundVolume(160, sound);
  StartSound(sound, 3, 1);
  IsSoundPlaying(sound);
  StopSound(sound);
  ReleaseSound(sound);
  DeleteAllImages(0);
  const std::string expected =
      "0 LoadImageFile \"" + png + "\" 0\n"
      "0 LoadImageGrid \"" + png + "\" 2 2 1 2 2 0\n"
      "0 DrawImage 1 2 img:" + png + "#0 1\n"
      "0 DrawImageStretched 1 2 3 4 img:" + png + "#1 0\n"
      "0 DrawImageRotated 5 6 1 0.017444444444444446 -1 1 0\n"
      "0 SetTextSize 14\n"
      "0 DrawTextFormatted 7 8 #FF0010 \"\xE9\x9B\xAB 5\"\n"
      "0 LoadSound \"" + ogg + "\" 3 -1\n"
      "0 SetSoundVolume 160 snd:" + ogg + "\n"
      "0 StartSound snd:" + ogg + " 3 1\n"
      "0 IsSoundPlaying snd:" + ogg + "\n"
      "0 StopSound snd:" + ogg + "\n"
      "0 ReleaseSound snd:" + ogg + "\n"
      "0 DeleteAllImages 0\n";
  EXPECT_EQ(Lines(), expected);
}

}  // namespace
