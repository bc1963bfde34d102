// The player's settings: the file, the command line over it, the keys and the replay header.
#include "shell/settings.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/game_keys.h"

namespace {

// One settings file as text, and the problems that reading it must tell; an empty list means every
// line was taken or skipped in silence.
struct FileCase {
  const char* what;
  const char* text;
  std::vector<std::string> problems;  // as told, in order
};

TEST(SettingsTest, FileLinesAreTakenOrToldAndIgnored) {
  const FileCase cases[] = {
      {"empty", "", {}},
      {"comments and blanks", "# mine\n\n   # more\n", {}},
      {"good", "scale = 2\nfullscreen=yes # big\noffset = -35\nmusic_volume = 40\n", {}},
      {"unknown", "sclae = 2\n", {"t.ini:1: unknown setting 'sclae'"}},
      {"no equals", "scale 2\n", {"t.ini:1: 'scale 2' is not `name = value`"}},
      {"bad number", "\nscale = two\n", {"t.ini:2: 'two' is not a whole number from 1 to 8"}},
      {"out of range", "scale = 9\noffset = 201\nmusic_volume = -1\n",
       {"t.ini:1: '9' is not a whole number from 1 to 8",
        "t.ini:2: '201' is not a whole number from -200 to 200",
        "t.ini:3: '-1' is not a whole number from 0 to 100"}},
      {"bad yes", "fullscreen = maybe\n", {"t.ini:1: 'maybe' is neither yes nor no"}},
      {"bad key", "key.up = UPP\n", {"t.ini:1: 'UPP' is not a key name"}},
      {"switch only on the command line", "calibrate = yes\n",
       {"t.ini:1: unknown setting 'calibrate'"}},
      {"set twice", "scale = 3\nscale = 4\n", {"t.ini:2: scale was already set on line 1"}},
  };
  for (const FileCase& c : cases) {
    Settings settings;
    std::vector<std::string> problems;
    ReadSettingsText(c.text, "t.ini", settings, problems);
    EXPECT_EQ(problems, c.problems) << c.what;
  }
}

// What a person's editor or habits put in a file is taken: Notepad's byte-order mark, and a yes
// or a no written any usual way.
TEST(SettingsTest, AByteOrderMarkAndEveryUsualYesAndNoAreTaken) {
  Settings settings;
  std::vector<std::string> problems;
  // Were the three mark bytes not skipped, they would become part of the first name, and "scale"
  // would be unknown; were the CR kept, "2\r" would be no whole number.
  ReadSettingsText("\xEF\xBB\xBFscale = 2\r\noffset = 10\r\n", "t.ini", settings, problems);
  // The message after << is built only when the check fails, so problems[0] is not touched while
  // the list is empty.
  EXPECT_TRUE(problems.empty()) << problems[0];
  EXPECT_EQ(settings.scale, 2);
  EXPECT_EQ(settings.offsetMs, 10);

  const std::pair<const char*, bool> words[] = {
      {"yes", true}, {"YES", true}, {"True", true}, {"on", true}, {"1", true},
      {"no", false}, {"No", false}, {"FALSE", false}, {"oFF", false}, {"0", false}};
  for (const auto& [word, yes] : words) {
    for (const char* name : {"fullscreen", "timing"}) {
      Settings set;
      // Both flags start as the opposite of what the word means, so a word that is accepted but
      // sets nothing fails the check.
      set.fullscreen = set.player.timingPanel = !yes;
      ASSERT_EQ(ApplySetting(set, name, word), "") << name << " = " << word;
      EXPECT_EQ(std::string(name) == "fullscreen" ? set.fullscreen : set.player.timingPanel, yes)
          << name << " = " << word;
    }
  }
  Settings set;
  // The whole word must match; one that merely begins with "yes" is refused.
  EXPECT_EQ(ApplySetting(set, "fullscreen", "yess"), "'yess' is neither yes nor no");
}

// Bytes that are not text come back escaped and cut short, and a file that is not a settings
// file at all costs one line, whatever its size.
TEST(SettingsTest, ProblemsQuoteOutsideBytesAsTextAndShort) {
  // Each text is read into fresh Settings, so a name set by one text is not a repeat in the next.
  const auto problemsOf = [](const std::string& text) {
    Settings settings;
    std::vector<std::string> problems;
    ReadSettingsText(text, "t.ini", settings, problems);
    return problems;
  };
  // The literal is split after \xA9 because a hex escape takes in every hex digit that follows,
  // and the 'c' of "chelle" is one.
  EXPECT_EQ(problemsOf("\xC3\xA9" "chelle = 2\n"),
            std::vector<std::string>{"t.ini:1: unknown setting '\xC3\xA9" "chelle'"})
      << "UTF-8 text stays as it is";
  // Neither byte can occur in UTF-8, so each is shown as a backslash, an x and two digits.
  EXPECT_EQ(problemsOf("scale = \xFF\xFE\n"),
            std::vector<std::string>{"t.ini:1: '\\xFF\\xFE' is not a whole number from 1 to 8"});
  // One line of ten million characters: the quote keeps 40 of them and ends in "...".
  const std::vector<std::string> longLine = problemsOf(std::string(10 * 1000 * 1000, 'x'));
  ASSERT_EQ(longLine.size(), 1u);
  EXPECT_EQ(longLine[0], "t.ini:1: '" + std::string(40, 'x') + "...' is not `name = value`");

  // Ten megabytes of every byte value: one line, no byte of it a control byte.
  std::string binary;
  // Takes bits 24 to 31 of the product as the byte. The bytes look random but are the same on
  // every run, so a failure can be repeated.
  for (size_t i = 0; binary.size() < 10 * 1000 * 1000; ++i)
    binary += static_cast<char>((i * 2654435761u) >> 24);
  const std::vector<std::string> told = problemsOf(binary);
  ASSERT_EQ(told.size(), 1u);
  // rfind from position 0 can match only at the start, so this is a test for the prefix; which
  // byte is named after it is left open.
  EXPECT_EQ(told[0].rfind("t.ini: not a settings file: byte ", 0), 0u) << told[0];
  EXPECT_LT(told[0].size(), 120u);
  // Plain char may be signed, which would make the bytes of UTF-8 text negative and fail the
  // comparison; hence the cast.
  for (const char c : told[0]) EXPECT_GE(static_cast<unsigned char>(c), 0x20) << told[0];

  std::string many;
  // Thirty lines, each with its own unknown name, so that each one is a problem in itself.
  for (int i = 0; i < 30; ++i) many += "bogus" + std::to_string(i) + " = 1\n";
  const std::vector<std::string> counted = problemsOf(many);
  // The limit's worth of problems plus one closing line for the rest. With 30 problems and 10 left
  // over, the limit is 20; changing kMostProblemsTold changes the number in that last line.
  ASSERT_EQ(counted.size(), kMostProblemsTold + 1);
  EXPECT_EQ(counted.back(), "t.ini: 10 more lines that cannot be used");
}

// A clash of keys names both of the settings that hold the key.
TEST(SettingsTest, AKeyClashNamesBothSettings) {
  // One changed key is enough for a clash when another setting holds it by default, as key.up2
  // holds W. The names come in a fixed order, not in the order the keys were set: setting
  // key.enter to DOWN still names key.menu_down first. ESCAPE on a play key gives no pair here;
  // KeyConflict is what refuses it.
  const struct {
    std::vector<std::pair<const char*, const char*>> keys;
    const char* named;
  } cases[] = {
      {{}, ""},
      {{{"key.up", "W"}}, "key.up and key.up2"},
      {{{"key.left", "J"}, {"key.right2", "J"}}, "key.left and key.right2"},
      {{{"key.enter", "DOWN"}}, "key.menu_down and key.enter"},
      {{{"key.right", "ESCAPE"}}, ""},
  };
  for (const auto& c : cases) {
    Settings settings;
    for (const auto& [name, key] : c.keys) ASSERT_EQ(ApplySetting(settings, name, key), "");
    EXPECT_EQ(KeyConflictSettings(settings.player), c.named) << c.named;
  }
}

TEST(SettingsTest, GoodValuesLandAndBadOnesLeaveTheDefaults) {
  Settings settings;
  std::vector<std::string> problems;
  ReadSettingsText(
      "scale = 3\nfullscreen = yes\noffset = 100\nmusic_volume = 0\neffects_volume = 55\n"
      "key.up = j\nkey.enter = SPACEBAR\nkey.menu_down = KP_DOWN\nrecord = my play.keys\n"
      "scale = 5\noffset = 999\n",
      "t.ini", settings, problems);
  EXPECT_EQ(problems.size(), 2u);
  EXPECT_EQ(settings.scale, 3);
  EXPECT_TRUE(settings.fullscreen);
  EXPECT_EQ(settings.offsetMs, 100);
  // A frame is a sixtieth of a second, so 100 ms x 60 / 1000 = 6 frames; setting the offset sets
  // this as well.
  EXPECT_EQ(settings.player.musicLeadFrames, 6);
  EXPECT_EQ(settings.player.musicVolume, 0);
  EXPECT_EQ(settings.player.effectsVolume, 55);
  // The file says "j": key names are read without regard to case.
  EXPECT_EQ(settings.player.playKeys[0], ScanCodeOfKeyName("J"));
  EXPECT_EQ(settings.player.menuKeys[0], ScanCodeOfKeyName("UP"));  // the menu keeps its own
  // key.enter is one setting for both sets, unlike the directions, which have a play and a menu
  // setting each.
  EXPECT_EQ(settings.player.playKeys[kEnterKey], ScanCodeOfKeyName("SPACEBAR"));
  EXPECT_EQ(settings.player.menuKeys[kEnterKey], ScanCodeOfKeyName("SPACEBAR"));
  EXPECT_EQ(settings.player.menuKeys[1], ScanCodeOfKeyName("KP_DOWN"));
  // Spaces inside a value stay; only those around it are dropped.
  EXPECT_EQ(settings.record, "my play.keys");
}

// The frames are ms x 60 / 1000, rounded to the nearest, with a half going away from zero: 8 ms is
// 0.48 and gives 0, 9 ms is 0.54 and gives 1, -25 ms is -1.5 and gives -2.
TEST(SettingsTest, OffsetBecomesWholeFramesRounded) {
  const struct {
    const char* ms;
    int frames;
  } cases[] = {{"0", 0}, {"8", 0}, {"9", 1}, {"16", 1}, {"-25", -2}, {"200", 12}, {"-200", -12}};
  for (const auto& c : cases) {
    Settings settings;
    EXPECT_EQ(ApplySetting(settings, "offset", c.ms), "");
    EXPECT_EQ(settings.player.musicLeadFrames, c.frames) << c.ms;
  }
}

TEST(SettingsTest, CommandLineWinsAndRefusesWhatItCannotTake) {
  Settings settings;
  std::vector<std::string> problems;
  ReadSettingsText("scale = 3\noffset = 20\n", "t.ini", settings, problems);
  // Both ways to give a value, next argument and '=', beside a switch that takes none.
  const char* good[] = {"lumaroc", "--scale", "2", "--key.down=K", "--calibrate", "--record=r.keys"};
  std::string error;
  ASSERT_TRUE(ApplySettingsArguments(6, good, settings, error)) << error;
  EXPECT_EQ(settings.scale, 2);
  // No argument names the offset, so the file's 20 stays: the command line overrides setting by
  // setting, not as a whole.
  EXPECT_EQ(settings.offsetMs, 20);
  EXPECT_EQ(settings.player.playKeys[1], ScanCodeOfKeyName("K"));
  EXPECT_TRUE(settings.calibrate);
  EXPECT_EQ(settings.record, "r.keys");

  // An option whose value is missing, or empty after '=', is told what it takes, from its own row:
  // "1..8" or "KEY". A value that is there but wrong gets the same sentence as in the file, after
  // the option's name.
  const struct {
    std::vector<const char*> args;
    const char* error;
  } bad[] = {
      {{"lumaroc", "--bogus"}, "unknown option '--bogus'"},
      {{"lumaroc", "song"}, "unexpected argument 'song'"},
      {{"lumaroc", "--scale"}, "--scale needs a value: 1..8"},
      {{"lumaroc", "--scale=0"}, "--scale: '0' is not a whole number from 1 to 8"},
      {{"lumaroc", "--key.up="}, "--key.up needs a value: KEY"},
      {{"lumaroc", "--help=yes"}, "--help takes no value"},
  };
  for (const auto& c : bad) {
    Settings fresh;
    // The array has no null pointer at its end, as main's would, so the count alone bounds the
    // reading. The error string is shared by all cases, and each refusal must replace the one
    // before.
    EXPECT_FALSE(ApplySettingsArguments(static_cast<int>(c.args.size()), c.args.data(), fresh, error));
    EXPECT_EQ(error, c.error);
  }
}

TEST(SettingsTest, TwoActionsOnOneKeyOfASetAreRefused) {
  // A key may serve once in each set, since J for both key.up and key.menu_up is no conflict. DOWN
  // for enter is told as a clash of the menu keys, though it is a play key's default too. ESCAPE
  // needs no partner: one play key on it is refused.
  const struct {
    const char* what;
    std::vector<std::pair<const char*, const char*>> keys;
    const char* conflict;
  } cases[] = {
      {"defaults", {}, ""},
      {"a play key and a menu key may share", {{"key.up", "J"}, {"key.menu_up", "J"}}, ""},
      {"two play keys", {{"key.up", "J"}, {"key.left2", "J"}}, "two of the play keys are both J"},
      {"a play key on the second set's default", {{"key.up", "W"}},
       "two of the play keys are both W"},
      {"enter on a menu key", {{"key.enter", "DOWN"}}, "two of the menu keys are both DOWN"},
      {"escape", {{"key.right", "ESCAPE"}},
       "ESCAPE leaves a song and the game; it cannot be one of the play keys"},
  };
  for (const auto& c : cases) {
    Settings settings;
    for (const auto& [name, key] : c.keys) ASSERT_EQ(ApplySetting(settings, name, key), "");
    EXPECT_EQ(KeyConflict(settings.player), c.conflict) << c.what;
  }
}

TEST(SettingsTest, PlaySettingsWordsReadBackToTheSameSettings) {
  Settings settings;
  ASSERT_EQ(ApplySetting(settings, "offset", "-40"), "");
  ASSERT_EQ(ApplySetting(settings, "key.up2", "I"), "");
  ASSERT_EQ(ApplySetting(settings, "key.menu_left", "KP_LEFT"), "");
  // The settings that shape a play, as one line of name=value words; ApplyPlaySettingsWords is its
  // inverse.
  const std::string words = PlaySettingsWords(settings);
  EXPECT_NE(words.find("offset=-40"), std::string::npos) << words;
  // Starts from the defaults, so the changed offset and keys can only have come from the words.
  Settings read;
  std::string error;
  ASSERT_TRUE(ApplyPlaySettingsWords(words, read, error)) << error;
  EXPECT_EQ(read.offsetMs, -40);
  // Copied into vectors because == on two plain arrays would compare their addresses, not their
  // keys.
  EXPECT_EQ(std::vector<int>(read.player.playKeys, read.player.playKeys + kGameKeyCount),
            std::vector<int>(settings.player.playKeys, settings.player.playKeys + kGameKeyCount));
  EXPECT_EQ(std::vector<int>(read.player.menuKeys, read.player.menuKeys + kGameKeyCount),
            std::vector<int>(settings.player.menuKeys, settings.player.menuKeys + kGameKeyCount));

  // Each word is good by itself. The keys are checked together after that, so words that clash are
  // refused just as settings that clash are.
  EXPECT_FALSE(ApplyPlaySettingsWords("offset=5 key.up=J key.down=J", read, error));
  EXPECT_EQ(error, "two of the play keys are both J");
}

// What the file's settings hold, as words, to tell two Settings apart.
std::string FileSettingsOf(const Settings& s) {
  // PlaySettingsWords covers the offset and the keys; scale, fullscreen, the derived lead, the
  // volumes and the record name are added by hand. A setting in neither part would go unnoticed by
  // the test below.
  return PlaySettingsWords(s) + " scale=" + std::to_string(s.scale) +
         " fullscreen=" + std::to_string(s.fullscreen) + " lead=" +
         std::to_string(s.player.musicLeadFrames) + " music=" +
         std::to_string(s.player.musicVolume) + " effects=" + std::to_string(s.player.effectsVolume) +
         " record=" + s.record;
}

TEST(SettingsTest, EachRowsDefaultIsWhatTheGameStartsWith) {
  const std::string fresh = FileSettingsOf(Settings());
  for (const Setting& setting : AllSettings()) {
    // A row may have no default to write down; there is nothing to apply then.
    if (setting.byDefault == nullptr) continue;
    Settings settings;
    ASSERT_EQ(ApplySetting(settings, setting.name, setting.byDefault), "") << setting.name;
    // The whole text is compared, not just this row's value, so a default that disturbs another of
    // these settings fails too.
    EXPECT_EQ(FileSettingsOf(settings), fresh) << setting.name << " = " << setting.byDefault;
  }
}

// Every whole number's limits, from its own row, in the file and on the command line: each limit
// is taken, one past it is refused with the row's range and leaves the value as it was, and
// --help shows the range.
TEST(SettingsTest, EachWholeNumberTakesItsLimitsAndRefusesOnePast) {
  std::vector<std::string> wholeNumbers;
  for (const Setting& row : AllSettings()) {
    if (row.kind != Setting::kWhole) continue;
    wholeNumbers.push_back(row.name);
    const std::string range = std::to_string(row.low) + ".." + std::to_string(row.high);
    const std::string shown = SettingValues(row) + " " + SettingHelp(row);
    // The range may stand in either the values or the help text, so both are searched as one.
    EXPECT_NE(shown.find(range), std::string::npos) << row.name << ": " << shown;
    // For scale, 1 to 8, this gives 1 and 8 taken, 0 and 9 refused.
    const struct {
      int value;
      bool taken;
    } cases[] = {{row.low, true}, {row.high, true}, {row.low - 1, false}, {row.high + 1, false}};
    for (const auto& c : cases) {
      const std::string value = std::to_string(c.value);
      const std::string refused = "'" + value + "' is not a whole number from " +
                                  std::to_string(row.low) + " to " + std::to_string(row.high);
      Settings inFile;
      // Read before the attempt, as it is what a refused value must leave behind.
      const int before = row.whole(inFile);
      EXPECT_EQ(ApplySetting(inFile, row.name, value), c.taken ? "" : refused) << row.name;
      EXPECT_EQ(row.whole(inFile), c.taken ? c.value : before) << row.name << " = " << value;

      Settings onLine;
      // Kept in a named string because argv holds only a pointer into it, which must stay valid
      // through the call.
      const std::string option = std::string("--") + row.name + "=" + value;
      const char* argv[] = {"lumaroc", option.c_str()};
      std::string error;
      EXPECT_EQ(ApplySettingsArguments(2, argv, onLine, error), c.taken) << option;
      EXPECT_EQ(error, c.taken ? "" : "--" + std::string(row.name) + ": " + refused);
      EXPECT_EQ(row.whole(onLine), c.taken ? c.value : before) << option;
    }
  }
  // Pins which settings are whole numbers and their order in the table. It also keeps the loop
  // from passing by finding no rows; a new whole number setting has to be added here.
  EXPECT_EQ(wholeNumbers, (std::vector<std::string>{"scale", "offset", "visual_offset", "music_volume",
                                                    "effects_volume", "pad.debounce"}));
}

// At 100 the game's own loudness comes back unchanged and at 0 there is silence. Between them the
// scale is logarithmic: for 50 the equation below solves to 160 x 0.5^0.4 = 121.3, so 121, and not
// the 80 that plain halving would give.
TEST(SettingsTest, VolumesScaleTheGamesOwnLoudness) {
  EXPECT_EQ(ScaledVolume(160, 100), 160);
  EXPECT_EQ(ScaledVolume(160, 0), 0);
  // Half the amplitude: 6 dB down, 50 x log10(v / 255) = 20 x log10(0.5) + that of 160.
  EXPECT_EQ(ScaledVolume(160, 50), 121);
}

}  // namespace

namespace {

// The songs setting: folders between ';', trimmed, empty ones left out; a song pack's own file
// may not point the game at folders.
TEST(SettingsTest, TheSongsSettingNamesFoldersBetweenSemicolons) {
  Settings settings;
  std::vector<std::string> problems;
  // Only ';' separates, so the colon of "D:\\Songs" and the space in "StepMania 5" stay part of
  // their folders. Neither the doubled ';' nor the one at the end makes an empty folder.
  ReadSettingsText("songs = /home/me/StepMania 5/Songs ; D:\\Songs;;  relative/dir ;\n", "t.ini", settings,
                   problems);
  EXPECT_TRUE(problems.empty());
  EXPECT_EQ(SongsFolderList(settings.songs),
            (std::vector<std::string>{"/home/me/StepMania 5/Songs", "D:\\Songs", "relative/dir"}));
  struct Case {
    std::string value;
    std::vector<std::string> folders;
  } cases[] = {
      {"", {}}, {";", {}}, {" ; ; ", {}}, {"a", {"a"}}, {"a;b", {"a", "b"}}, {"曲/歌;x", {"曲/歌", "x"}},
  };
  for (const Case& c : cases) EXPECT_EQ(SongsFolderList(c.value), c.folders) << c.value;
  // A control byte makes the value refused. The 'b' is added separately because "\x01b" would be
  // read as the single byte 0x1B.
  EXPECT_NE(ApplySetting(settings, "songs", std::string("a\x01") + "b"), "");
  Settings pack;
  // The same line the player's file may hold is refused when the source is a pack. The problems
  // list was empty until now, so its one entry is this refusal.
  ReadSettingsText("songs = x\n", "pack.ini", pack, problems, SettingsSource::kPack);
  EXPECT_EQ(pack.songs, "");
  EXPECT_EQ(problems.size(), 1u);
}

}  // namespace
