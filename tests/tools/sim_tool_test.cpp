// lumaroc-sim as a program: its command line, the files it is given, and where it writes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "test_support.h"
#include "tool_run.h"

namespace {

// Runs the tool from dir, with a lock folder of its own.
CommandRun Sim(const TempDir& dir, const std::string& args) {
  const std::string folder = dir.path().string();
  return RunCommand("cd " + folder + " && XDG_RUNTIME_DIR=" + folder + " " +
                    std::string(LUMAROC_SIM_TOOL) + " " + args);
}

// The title is left with ENTER held until it rests, then the run ends at the song select.
const char kToSelect[] = "0 +ENTER\n85 -ENTER\n100 +DOWN\n102 -DOWN\n";

TEST(SimTool, BadCommandLinesAndBadFiles) {
  TempDir dir;
  MakeDirs(dir / "game");
  WriteBytes(dir / "select.keys", kToSelect);
  WriteBytes(dir / "no-enter.keys", "0 +DOWN\n2 -DOWN\n");
  WriteBytes(dir / "bad.keys", "0 +ENTER\n5 +SPACE\n");
  WriteBytes(dir / "random.keys", NoiseBytes(1 << 20, 5));
  WriteBytes(dir / "file.txt", "x");
  const std::vector<std::string> before = TreeOf(dir.path());

  struct Case {
    std::string args;
    int status;
    std::string message;
  } cases[] = {
      {"", 2, "lumaroc-sim: the run could never end: give --frames N, or --keys with ENTER pressed"},
      {"--keys no-enter.keys", 2, "the run could never end"},
      {"--bogus", 2, "unknown option --bogus"},
      {"--dir", 2, "--dir needs a value"},
      {"--frames x", 2, "--frames takes a whole number"},
      {"--frames -1", 2, "--frames takes a whole number"},
      {"--frames 5 --capture 5:f.png", 2, "--capture 5:f.png is past the run's end: --frames 5 runs frames 0 to 4"},
      {"--frames 5 --capture 1:f.png --capture 1:g.png", 2, "two --capture of frame 1"},
      {"--frames 5 --capture f.png", 2, "--capture takes FRAME:FILE.png"},
      {"--dir none --frames 1", 1, "lumaroc-sim: none: no such folder"},
      {"--dir file.txt --frames 1", 1, "lumaroc-sim: file.txt: not a folder"},
      {"--keys game --frames 1", 1, "lumaroc-sim: game: is a folder, not a file"},
      {"--keys none.keys --frames 1", 1, "lumaroc-sim: none.keys: no such file"},
      {"--keys bad.keys --frames 1", 1, "lumaroc-sim: bad.keys: line 2: unknown key 'SPACE'"},
      {"--keys random.keys --frames 1", 1, "lumaroc-sim: random.keys: line 1: '"},
      {"--dir game --frames 2 --trace t.jsonl --calls none/calls.txt", 1, "none/calls.txt: cannot write"},
      {"--dir game --keys select.keys --trace t.jsonl --capture 5000:late.png", 1,
       "late.png: frame 5000 was never reached (the run ended after "},
  };
  for (const Case& c : cases) {
    const CommandRun run = Sim(dir, c.args);
    EXPECT_EQ(run.status, c.status) << c.args << "\n" << run.err;
    // A run that starts first says its folder holds no content.
    const std::string noContent = "lumaroc-sim: no content found in game (looked for load.fds and load/)\n";
    std::string err = run.err;
    if (err.rfind(noContent, 0) == 0) err.erase(0, noContent.size());
    EXPECT_EQ(ToolErrorProblem(err, "lumaroc-sim"), "") << c.args << "\n" << run.err;
    EXPECT_NE(err.find(c.message), std::string::npos) << c.args << "\n" << run.err;
    EXPECT_EQ(TreeOf(dir.path()), before) << c.args;
  }
}

// A folder without content is input the game copes with: the run goes on and says so.
TEST(SimTool, AFolderWithoutContentIsReportedAndRuns) {
  TempDir dir;
  MakeDirs(dir / "game");
  const CommandRun run = Sim(dir, "--dir game --frames 2");
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.err, "lumaroc-sim: no content found in game (looked for load.fds and load/)\n");
  EXPECT_EQ(run.out.rfind("{\"frames\":2,", 0), 0u) << run.out;
  // load/ in any letter case is content.
  MakeDirs(dir / "game/LOAD");
  EXPECT_EQ(Sim(dir, "--dir game --frames 2").err, "");
}

// Every path given is relative to the working folder, the capture's too, never to --dir.
TEST(SimTool, PathsAreRelativeToTheWorkingFolder) {
  TempDir dir;
  MakeDirs(dir / "game/load");
  WriteBytes(dir / "select.keys", kToSelect);
  const CommandRun run =
      Sim(dir, "--dir game --keys select.keys --trace t.jsonl --calls c.txt --capture 90:f.png");
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.err, "");
  for (const char* name : {"t.jsonl", "c.txt", "f.png"}) {
    EXPECT_TRUE(FileExists(dir / name)) << name;
    EXPECT_FALSE(FileExists(dir / ("game/" + std::string(name)))) << name;
  }
  int width = 0, height = 0;
  std::vector<uint32_t> pixels;
  EXPECT_TRUE(ReadPng(dir / "f.png", width, height, pixels));
  EXPECT_EQ(width, 640);
}

TEST(SimTool, HelpGoesToStdout) {
  TempDir dir;
  for (const std::string args : {"-h", "--help", "--frames 3 --help"}) {
    const CommandRun run = Sim(dir, args);
    EXPECT_EQ(run.status, 0) << args;
    EXPECT_EQ(run.out.rfind("usage: lumaroc-sim [--dir DIR]", 0), 0u) << args;
    EXPECT_EQ(run.err, "") << args;
  }
}

}  // namespace
