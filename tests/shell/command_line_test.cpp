// The game's command line and the choice of its game folder.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "os/os_file.h"
#include "shell/settings.h"
#include "shell/settings_reference.h"
#include "shell/game_folder.h"
#include "test_support.h"

namespace {

// The command line as the game reads it: the settings it names, or the error that refuses it.
struct Parsed {
  // They count only while error is empty.
  Settings settings;
  std::string error;
};

Parsed Parse(const std::vector<std::string>& args) {
  // The first entry stands for the program's name, as in main. The others point into args, which
  // outlives the call.
  std::vector<const char*> argv = {"lumaroc"};
  for (const std::string& arg : args) argv.push_back(arg.c_str());
  Parsed parsed;
  ApplySettingsArguments(static_cast<int>(argv.size()), argv.data(), parsed.settings, parsed.error);
  return parsed;
}

// When an option is repeated the last one wins, as with the two --dir. An error refuses the whole
// line, even after a good --help, so the expected settings of those cases are never compared.
TEST(CommandLine, TheGameFolderHelpAndVersionAndEachWayToGetThemWrong) {
  struct Case {
    std::vector<std::string> args;
    bool help, version;
    std::string dir;
    std::string error;
  };
  const Case cases[] = {
      {{}, false, false, "", ""},
      {{"--dir", "/games/lumaroc"}, false, false, "/games/lumaroc", ""},
      {{"--dir=/games/lumaroc"}, false, false, "/games/lumaroc", ""},
      {{"--dir", "a", "--dir", "b"}, false, false, "b", ""},
      {{"--help"}, true, false, "", ""},
      {{"--version"}, false, true, "", ""},
      {{"--dir", "x", "--help"}, true, false, "x", ""},
      {{"--bogus"}, false, false, "", "unknown option '--bogus'"},
      {{"--help", "--bogus"}, true, false, "", "unknown option '--bogus'"},
      {{"-d"}, false, false, "", "unknown option '-d'"},
      {{"--dirx=a"}, false, false, "", "unknown option '--dirx=a'"},
      {{"game"}, false, false, "", "unexpected argument 'game'"},
      {{"--dir"}, false, false, "", "--dir needs a value: DIR"},
      {{"--dir="}, false, false, "", "--dir needs a value: DIR"},
      {{"--help=yes"}, false, false, "", "--help takes no value"},
  };
  for (const Case& c : cases) {
    std::string line;
    for (const std::string& arg : c.args) line += arg + " ";
    const Parsed parsed = Parse(c.args);
    EXPECT_EQ(parsed.error, c.error) << line;
    if (!c.error.empty()) continue;  // a refused line is not used
    EXPECT_EQ(parsed.settings.help, c.help) << line;
    EXPECT_EQ(parsed.settings.version, c.version) << line;
    EXPECT_EQ(parsed.settings.dir, c.dir) << line;
  }
}

TEST(CommandLine, TheHelpNamesEveryOptionOnALineOfItsOwn) {
  const std::string help = SettingsHelp();
  std::istringstream lines(help);
  std::vector<std::string> optionLines;
  // Only lines that begin with two spaces and "--" are options. From "  --dir DIR" the space at
  // position 7 gives a length of 5, so "--dir" is kept; a line without a further space is kept to
  // its end.
  for (std::string line; std::getline(lines, line);)
    if (line.rfind("  --", 0) == 0) optionLines.push_back(line.substr(2, line.find(' ', 2) - 2));
  for (const char* option : {"--dir", "--help", "--version", "--scale", "--offset", "--key.up"})
    EXPECT_NE(std::find(optionLines.begin(), optionLines.end(), option), optionLines.end())
        << option << " is not in\n" << help;
  EXPECT_EQ(help.rfind("usage: lumaroc", 0), 0u);
  EXPECT_STRNE(GameVersion(), "");
}

// Runs EnterGameFolder from `from` and gives back the folder it ended in and what it told.
struct Entered {
  // 0 when a folder was entered or kept, -1 when the named one could not be entered.
  int result;
  std::string folder;
  std::string told;
  GameFolders folders;
};

// The working folder belongs to the whole process, so it is saved first and put back at the end,
// or the next test would start in the wrong place.
Entered EnterFrom(const std::filesystem::path& from, const std::string& dir) {
  const std::filesystem::path saved = std::filesystem::current_path();
  std::filesystem::current_path(from);
  testing::internal::CaptureStderr();
  GameFolders folders;
  const int result = EnterGameFolder(dir, folders);
  // The folder is read before the old one is restored, since it shows where EnterGameFolder ended.
  Entered entered{result, std::filesystem::current_path().generic_string(),
                  testing::internal::GetCapturedStderr(), folders};
  std::filesystem::current_path(saved);
  return entered;
}

std::string PlayerFolderText(PlayerFolder which) {
  char16_t path[4096] = {};
  // A failure gives "", which the callers rule out with an ASSERT before they build expected paths
  // from it.
  if (OsGetPlayerFolder(which, path, 4096) < 0) return "";
  return std::filesystem::path(std::u16string(path)).generic_string();
}

std::string OwnFolder() {
  char16_t path[4096] = {};
  if (OsGetGameFolder(path, 4096) < 0) return "";
  return std::filesystem::path(std::u16string(path)).generic_string();
}

// The test program's own folder stands for the game's: it holds no content.
// A path on the command line is the folder's the command was given in, not the game folder's.
TEST(CommandLine, APathIsTakenFromTheFolderTheCommandWasGivenIn) {
  EXPECT_EQ(PathGivenIn("/home/player", "run.keys"), "/home/player/run.keys");
  EXPECT_EQ(PathGivenIn("/home/player", "replays/run.keys"), "/home/player/replays/run.keys");
  // It is built from the real working folder because what makes a path absolute differs between
  // systems, such as a drive letter on Windows.
  const std::string absolute = WorkingFolderPath() + "/replays/run.keys";  // on either system
  EXPECT_EQ(PathGivenIn("/home/player", absolute), absolute);
  // Without a working folder the path is left as it was given.
  EXPECT_EQ(PathGivenIn("", "run.keys"), "run.keys") << "a working folder that cannot be told";
}

TEST(GameFolderChoice, StaysWhereTheContentIsElseGoesToItsOwnFolder) {
  TempDir dir;
  // The temporary folder may be reached through a symbolic link, while the working folder is
  // reported resolved; the canonical form makes the two comparable.
  const std::string real = std::filesystem::canonical(dir.path()).generic_string();
  for (const char* content : {"load.fds", "LOAD.FDS", "load", "Load"}) {
    const std::string entry = dir / content;
    // A name with a dot is made as a file, one without as a folder. Either kind is enough, in
    // upper or lower case, and an empty one will do.
    if (std::string(content).find('.') != std::string::npos)
      WriteBytes(entry, "");
    else
      MakeDirs(entry);
    const Entered entered = EnterFrom(dir.path(), "");
    EXPECT_EQ(entered.result, 0) << content;
    EXPECT_EQ(entered.folder, real) << content;
    EXPECT_EQ(entered.told, "") << content;
    // Each entry is removed before the next is made, so each name is tried alone and the folder is
    // empty for the last check.
    std::filesystem::remove_all(entry);
  }
  const Entered entered = EnterFrom(dir.path(), "");
  EXPECT_EQ(entered.result, 0);
  EXPECT_EQ(entered.folder, OwnFolder());
  // Both folders lack content, so the message names both, yet the result is still 0.
  EXPECT_EQ(entered.told, "lumaroc: no game content (load.fds or a load folder) in " + real +
                              ", nor in the game's own folder " + OwnFolder() + "\n");
}

TEST(GameFolderChoice, DirIsEnteredWhateverTheWorkingFolderHolds) {
  TempDir from, game;
  // The working folder does hold content, which proves that the named folder is taken without
  // regard to it.
  WriteBytes(from / "load.fds", "");
  const std::string real = std::filesystem::canonical(game.path()).generic_string();
  Entered entered = EnterFrom(from.path(), game.text());
  EXPECT_EQ(entered.result, 0);
  EXPECT_EQ(entered.folder, real);
  // A named folder without content is entered all the same. The message speaks of that folder
  // alone, as the game's own is not tried.
  EXPECT_EQ(entered.told, "lumaroc: no game content (load.fds or a load folder) in " + real + "\n");

  MakeDirs(game / "load");
  entered = EnterFrom(from.path(), game.text());
  EXPECT_EQ(entered.folder, real);
  EXPECT_EQ(entered.told, "");

  entered = EnterFrom(from.path(), game / "missing");
  EXPECT_EQ(entered.result, -1);
  // A failed entry leaves the working folder where it was.
  EXPECT_EQ(entered.folder, std::filesystem::canonical(from.path()).generic_string());
  // The reason after the colon is the system's own words.
  const std::string cannot = "lumaroc: cannot enter the game folder " + game / "missing" + ": ";
  EXPECT_EQ(entered.told.rfind(cannot, 0), 0u) << entered.told;
  // More than one character must follow the colon and space, so a bare newline is not taken for a
  // reason.
  EXPECT_GT(entered.told.size(), cannot.size() + 1) << entered.told;
}

// Text whose paths are written with '/', as the system writes them (with '\\' on Windows).
std::string Native(std::string text) {
  // Every slash is replaced, so it suits only text whose slashes all belong to paths. Where the
  // separator is '/' the text stays as it is.
  for (char& c : text) c = c == '/' ? static_cast<char>(std::filesystem::path::preferred_separator) : c;
  return text;
}

// A portable folder keeps everything in itself; one the installer marked keeps the player's
// files in the player's folders, wherever it is entered from; --help names them as the system
// writes paths.
TEST(GameFolderChoice, AMarkedFolderIsInstalledAndKeepsThePlayersFilesInTheirFolders) {
  TempDir from, game;
  WriteBytes(game / "load.fds", "");
  const std::string real = std::filesystem::canonical(game.path()).generic_string();
  Entered entered = EnterFrom(from.path(), game.text());
  EXPECT_FALSE(entered.folders.installed);
  EXPECT_EQ(entered.folders.content, real);
  // Records and settings of a portable copy are relative paths. They hold because the game folder
  // has become the working folder; GameFoldersText writes them out in full.
  EXPECT_EQ(entered.folders.records, "data");
  EXPECT_EQ(entered.folders.settings, "lumaroc.ini");
  EXPECT_EQ(GameFoldersText(entered.folders),
            Native("This copy is portable: its content is in " + real + "\n  its records and log are in " +
                   real + "/data/\n  its settings file is " + real + "/lumaroc.ini\n"));

  // This empty file is the only change from the portable case above: its presence alone makes the
  // copy installed.
  WriteBytes(game / "installed.txt", "");
  const std::string data = PlayerFolderText(PlayerFolder::kData);
  const std::string settings = PlayerFolderText(PlayerFolder::kSettings);
  ASSERT_NE(data, "");
  ASSERT_NE(settings, "");
  for (const std::string& where : {from.text(), game.text()}) {
    // From another folder the game folder is named; from within it the argument is empty and the
    // content is found in place. Both ways must give the same folders.
    entered = EnterFrom(where, where == game.text() ? "" : game.text());
    EXPECT_EQ(entered.told, "") << where;
    EXPECT_TRUE(entered.folders.installed) << where;
    EXPECT_EQ(entered.folder, real) << where;
    EXPECT_EQ(entered.folders.records, data + "/data") << where;
    EXPECT_EQ(entered.folders.settings, settings + "/lumaroc.ini") << where;
  }
  EXPECT_EQ(GameFoldersText(entered.folders),
            Native("This copy is installed: its content is in " + real + "\n  its records and log are in " +
                   data + "/data/\n  its settings file is " + settings + "/lumaroc.ini\n"));
}

}  // namespace

namespace {

// --help's line of the songs folder: the game folder's songs/ when portable, the player's data
// folder's when installed.
TEST(GameFolderChoice, HelpNamesTheSongsFolderOfEachCopy) {
  TempDir from, game;
  WriteBytes(game / "load.fds", "");
  const std::string real = std::filesystem::canonical(game.path()).generic_string();
  // This ending is added after Native, which has to touch the path part only.
  const std::string setting = " and the folders of the songs setting\n";
  EXPECT_EQ(SongsFolderText(EnterFrom(from.path(), game.text()).folders),
            Native("  it plays your StepMania songs from " + real + "/songs/") + setting);
  // The same folder is entered again with the mark added, so the songs folder moves from the game
  // folder to the player's data folder.
  WriteBytes(game / "installed.txt", "");
  const std::string data = PlayerFolderText(PlayerFolder::kData);
  ASSERT_NE(data, "");
  EXPECT_EQ(SongsFolderText(EnterFrom(from.path(), game.text()).folders),
            Native("  it plays your StepMania songs from " + data + "/songs/") + setting);
}

}  // namespace
