// The game's command line and the choice of its game folder.
#include <gtest/gtest.h>
#include <unistd.h>

#include <climits>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "shell/command_line.h"
#include "shell/game_folder.h"
#include "test_support.h"

namespace {

CommandLine Parse(const std::vector<std::string>& args) {
  std::vector<const char*> argv = {"lumaroc"};
  for (const std::string& arg : args) argv.push_back(arg.c_str());
  return ParseCommandLine(static_cast<int>(argv.size()), argv.data());
}

TEST(CommandLine, EachOptionAndEachWayToGetItWrong) {
  struct Case {
    std::vector<std::string> args;
    CommandLine::Action action;
    std::string dir;
    std::string error;
  };
  const Case cases[] = {
      {{}, CommandLine::Run, "", ""},
      {{"--dir", "/games/lumaroc"}, CommandLine::Run, "/games/lumaroc", ""},
      {{"--dir=/games/lumaroc"}, CommandLine::Run, "/games/lumaroc", ""},
      {{"--dir", "a", "--dir", "b"}, CommandLine::Run, "b", ""},
      {{"--help"}, CommandLine::ShowHelp, "", ""},
      {{"--version"}, CommandLine::ShowVersion, "", ""},
      {{"--dir", "x", "--help"}, CommandLine::ShowHelp, "x", ""},
      {{"--bogus"}, CommandLine::Refuse, "", "unknown option '--bogus'"},
      {{"--help", "--bogus"}, CommandLine::Refuse, "", "unknown option '--bogus'"},
      {{"-d"}, CommandLine::Refuse, "", "unknown option '-d'"},
      {{"--dirx=a"}, CommandLine::Refuse, "", "unknown option '--dirx=a'"},
      {{"game"}, CommandLine::Refuse, "", "unexpected argument 'game'"},
      {{"--dir"}, CommandLine::Refuse, "", "--dir needs a value: DIR"},
      {{"--dir="}, CommandLine::Refuse, "", "--dir needs a value: DIR"},
      {{"--help=yes"}, CommandLine::Refuse, "", "--help takes no value"},
  };
  for (const Case& c : cases) {
    std::string line;
    for (const std::string& arg : c.args) line += arg + " ";
    const CommandLine parsed = Parse(c.args);
    EXPECT_EQ(parsed.action, c.action) << line;
    EXPECT_EQ(parsed.dir, c.dir) << line;
    EXPECT_EQ(parsed.error, c.error) << line;
  }
}

TEST(CommandLine, TheHelpNamesEveryOptionOnALineOfItsOwn) {
  const std::string help = CommandLineHelp();
  std::istringstream lines(help);
  std::vector<std::string> optionLines;
  for (std::string line; std::getline(lines, line);)
    if (line.rfind("  --", 0) == 0) optionLines.push_back(line.substr(2, line.find(' ', 2) - 2));
  EXPECT_EQ(optionLines, (std::vector<std::string>{"--dir", "--help", "--version"})) << help;
  EXPECT_EQ(help.rfind("usage: lumaroc", 0), 0u);
  EXPECT_STRNE(GameVersion(), "");
}

// Runs EnterGameFolder from `from` and gives back the folder it ended in and what it told.
struct Entered {
  int result;
  std::string folder;
  std::string told;
};

Entered EnterFrom(const std::string& from, const std::string& dir) {
  const std::filesystem::path saved = std::filesystem::current_path();
  std::filesystem::current_path(from);
  testing::internal::CaptureStderr();
  const int result = EnterGameFolder(dir);
  Entered entered{result, std::filesystem::current_path().string(),
                  testing::internal::GetCapturedStderr()};
  std::filesystem::current_path(saved);
  return entered;
}

std::string OwnFolder() {
  char path[PATH_MAX] = {};
  const ssize_t n = readlink("/proc/self/exe", path, sizeof path - 1);
  return n > 0 ? std::filesystem::path(std::string(path, static_cast<size_t>(n))).parent_path().string()
               : "";
}

// The test program's own folder stands for the game's: it holds no content.
TEST(GameFolderChoice, StaysWhereTheContentIsElseGoesToItsOwnFolder) {
  TempDir dir;
  const std::string real = std::filesystem::canonical(dir.path()).string();
  for (const char* content : {"load.fds", "LOAD.FDS", "load", "Load"}) {
    const std::string entry = dir / content;
    if (std::string(content).find('.') != std::string::npos)
      WriteText(entry, "");
    else
      MakeDirs(entry);
    const Entered entered = EnterFrom(dir.path(), "");
    EXPECT_EQ(entered.result, 0) << content;
    EXPECT_EQ(entered.folder, real) << content;
    EXPECT_EQ(entered.told, "") << content;
    std::filesystem::remove_all(entry);
  }
  const Entered entered = EnterFrom(dir.path(), "");
  EXPECT_EQ(entered.result, 0);
  EXPECT_EQ(entered.folder, OwnFolder());
  EXPECT_EQ(entered.told, "lumaroc: no game content (load.fds or a load folder) in " + real +
                              ", nor in the game's own folder " + OwnFolder() + "\n");
}

TEST(GameFolderChoice, DirIsEnteredWhateverTheWorkingFolderHolds) {
  TempDir from, game;
  WriteText(from / "load.fds", "");
  const std::string real = std::filesystem::canonical(game.path()).string();
  Entered entered = EnterFrom(from.path(), game.path());
  EXPECT_EQ(entered.result, 0);
  EXPECT_EQ(entered.folder, real);
  EXPECT_EQ(entered.told, "lumaroc: no game content (load.fds or a load folder) in " + real + "\n");

  MakeDirs(game / "load");
  entered = EnterFrom(from.path(), game.path());
  EXPECT_EQ(entered.folder, real);
  EXPECT_EQ(entered.told, "");

  entered = EnterFrom(from.path(), game / "missing");
  EXPECT_EQ(entered.result, -1);
  EXPECT_EQ(entered.folder, std::filesystem::canonical(from.path()).string());
  EXPECT_EQ(entered.told, "lumaroc: cannot enter the game folder " + game / "missing" +
                              ": No such file or directory\n");
}

}  // namespace
