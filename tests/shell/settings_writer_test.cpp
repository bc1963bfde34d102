// The game writing lumaroc.ini: the settings given set where the game reads them, every other
// byte as the player left it; and what a song pack's own file may set.
#include "shell/settings_writer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "shell/settings.h"
#include "test_support.h"

namespace {

TEST(SettingsWriter, SetsEachSettingsFirstLineAndKeepsEveryOtherByte) {
  // The usual pair of values to save. Some files below hold both settings, some one, some neither.
  const std::vector<SettingValue> offsets = {{"offset", "-53"}, {"visual_offset", "12"}};
  // A value is replaced after its '=' with one space before it, so "offset=10   # from last year"
  // becomes "offset= -53   # from last year" with the indent and the comment untouched. Settings
  // the file lacks go at its end in the order given, with the line ending the file already uses; a
  // last line without an ending gets one. Of two lines with one name the first is changed, since
  // the reader refuses the second.
  const struct {
    const char* what;
    std::string before;
    std::vector<SettingValue> values;
    std::string after;
  } cases[] = {
      {"no file", "", offsets, "offset = -53\nvisual_offset = 12\n"},
      {"in place, comments and blank lines kept",
       "# my settings\n\nscale = 2\n  offset=10   # from last year\nmusic_volume = 40\n", offsets,
       "# my settings\n\nscale = 2\n  offset= -53   # from last year\nmusic_volume = 40\n"
       "visual_offset = 12\n"},
      {"CRLF endings, a byte-order mark, a last line with no ending",
       "\xEF\xBB\xBFvisual_offset = 5\r\noffset = 1", offsets,
       "\xEF\xBB\xBFvisual_offset = 12\r\noffset = -53\r\n"},
      {"CRLF file, a setting added", "scale = 2\r\n", {{"offset", "-53"}},
       "scale = 2\r\noffset = -53\r\n"},
      {"only the first of two lines, the one the game reads", "offset = 4\noffset = 9\n",
       {{"offset", "-53"}}, "offset = -53\noffset = 9\n"},
      {"a commented line is no setting", "# offset = 4\n", {{"offset", "-53"}},
       "# offset = 4\noffset = -53\n"},
      {"a pad's value replaced whole",
       "pad.up = [Old Pad] button 4, [Old Pad] hat up\npad.debounce = 20\n",
       {{"pad.up", "[Dance Pad] button 0"}, {"pad.down", "[Dance Pad] button 1"}},
       "pad.up = [Dance Pad] button 0\npad.debounce = 20\npad.down = [Dance Pad] button 1\n"},
  };
  for (const auto& c : cases) EXPECT_EQ(SettingsTextWith(c.before, c.values), c.after) << c.what;
}

TEST(SettingsWriter, WritesTheFileWholeThatTheGameThenReads) {
  TempDir home;
  // Neither config nor lumaroc exists in the new directory, so the first write has to create both.
  const std::string path = (home / "config/lumaroc/lumaroc.ini");
  // A new player has no settings folder yet.
  EXPECT_EQ(WriteSettingValues(path, SettingValuesOf("pad.up = [Pad] button 2\npad.enter = [Pad] button 9\n")), "");
  // A second write, naming only the offset, must add its line and keep the two pad lines of the
  // first.
  EXPECT_EQ(WriteSettingValues(path, {{"offset", "-53"}}), "");
  EXPECT_EQ(ReadText(path), "pad.up = [Pad] button 2\npad.enter = [Pad] button 9\noffset = -53\n");
  Settings settings;
  std::vector<std::string> problems;
  ReadSettingsFile(path, settings, problems);
  EXPECT_TRUE(problems.empty());
  EXPECT_EQ(settings.offsetMs, -53);
  ASSERT_EQ(settings.pads.inputs[0].size(), 1u);

  // Nothing is left beside it, and a file that cannot be written says so.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(home / "config/lumaroc"), {}), 1);
  // A plain file stands where the path needs a folder, so the write cannot succeed whatever rights
  // the test runs with.
  WriteBytes(home / "file", "");
  const std::string error = WriteSettingValues(home / "file/lumaroc.ini", {{"offset", "1"}});
  // Only the start is compared: the reason after the colon depends on the system.
  EXPECT_EQ(error.rfind("cannot write " + home / "file/lumaroc.ini" + ": ", 0), 0u) << error;
  // A controller named so as to end its line writes nothing.
  EXPECT_EQ(WriteSettingValues(path, {{"pad.up", "[Pad\nrecord = /tmp/x] button 0"}}),
            "cannot save pad.up in " + path + ": its value holds a control byte or '#'");
  // A '#' starts a comment when the file is read, so the name would come back cut short, without
  // its bracket.
  EXPECT_EQ(WriteSettingValues(path, {{"pad.up", "[Pad #2] button 0"}}),
            "cannot save pad.up in " + path + ": its value holds a control byte or '#'");
  // Both refusals came before anything was written: the file is the same, byte for byte.
  EXPECT_EQ(ReadText(path), "pad.up = [Pad] button 2\npad.enter = [Pad] button 9\noffset = -53\n");
}

TEST(PackSettings, APackSetsOnlyHowItsSongsSoundAndShow) {
  Settings settings;
  // Set beforehand, so that a kept value can be told from one that was merely never set.
  settings.record = "mine.keys";
  std::vector<std::string> problems;
  // Two lines a pack may set, then three it may not. The source given last makes the difference;
  // the same text from the player's own file would be taken whole.
  ReadSettingsText("music_volume = 40\ntiming = yes\nrecord = theirs.keys\noffset = 100\nkey.up = Q\n",
                   "pack/lumaroc.ini", settings, problems, SettingsSource::kPack);
  EXPECT_EQ(settings.player.musicVolume, 40);
  EXPECT_TRUE(settings.player.timingPanel);
  EXPECT_EQ(settings.record, "mine.keys");
  EXPECT_EQ(settings.offsetMs, 0);
  const std::string told = " is the player's to set, in the player's own lumaroc.ini, not a song pack's";
  // Each refused line is told by itself, with its line and name, and the good lines before it
  // still count.
  EXPECT_EQ(problems, (std::vector<std::string>{"pack/lumaroc.ini:3: record" + told,
                                                "pack/lumaroc.ini:4: offset" + told,
                                                "pack/lumaroc.ini:5: key.up" + told}));
  // The names a pack may set, written as part of a sentence; allowing another one changes this
  // text.
  EXPECT_EQ(PackSettingsText(), "timing, music_volume and effects_volume");
}

}  // namespace
