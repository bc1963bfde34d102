// lumaroc-chart as a program: exit codes, messages and files.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "test_support.h"
#include "tool_run.h"

namespace {

// The arguments reach the shell unquoted, so it splits them at spaces; a path with a space in it
// would arrive as two.
CommandRun Tool(const std::string& args) { return RunCommand(std::string(LUMAROC_CHART_TOOL) + " " + args); }

TEST(ChartTool, CompileThenDumpGivesTheRowsBack) {
  TempDir dir;
  // At 120 bpm a beat is 30 frames, so beats 1 and 2 become frames 30 and 60, while @200 is a
  // frame already.
  WriteBytes(dir / "a.chart", "title test\nbpm 120\noffset 0\n1 up\n2 left s\n@200 d\n");
  CommandRun compile = Tool("compile " + (dir / "a.chart") + " " + (dir / "a.sco"));
  EXPECT_EQ(compile.status, 0) << compile.err;
  EXPECT_EQ(compile.err, "");
  // ChartBytes adds the end record by default, so the tool has to write one too.
  EXPECT_EQ(ReadBytes(dir / "a.sco"), ChartBytes({{30, {0}}, {60, {2, 5}}, {200, {7}}}));
  CommandRun dump = Tool("dump " + (dir / "a.sco"));
  EXPECT_EQ(dump.status, 0);
  // Records hold frames and lanes alone: the title, the tempo and the beat numbers do not come
  // back.
  EXPECT_EQ(dump.out, "@30 up\n@60 left s\n@200 d\n");
  CommandRun lint = Tool("lint " + (dir / "a.sco"));
  EXPECT_EQ(lint.status, 0);
  EXPECT_EQ(lint.err, "");
}

TEST(ChartTool, CompileRefusesWhatLintRejects) {
  TempDir dir;
  const std::string chart = dir / "bad.chart";
  // Up and w are the same direction, and 10 frames apart is too close, so the second line is at
  // fault.
  WriteBytes(chart, "@50 up\n@60 w\n");
  CommandRun compile = Tool("compile " + chart + " " + (dir / "bad.sco"));
  EXPECT_EQ(compile.status, 1);
  // rfind from position 0 finds the text only at the very start, so this checks a prefix.
  EXPECT_EQ(compile.err.rfind("lumaroc-chart: " + chart + ":2: ", 0), 0u) << compile.err;
  // A refused chart must not leave an output file behind.
  EXPECT_FALSE(FileExists(dir / "bad.sco"));
  CommandRun lint = Tool("lint " + chart);
  EXPECT_EQ(lint.status, 1);
  EXPECT_EQ(lint.err, compile.err);
}

TEST(ChartTool, LintOfRecordsNamesTheRecord) {
  TempDir dir;
  const std::string sco = dir / "x.sco";
  // The first record is one frame too early and the second has three lanes; both must be named, so
  // lint may not stop at the first error.
  WriteChart(sco, {{-411, {0}}, {40, {1, 2, 3}}});
  CommandRun lint = Tool("lint " + sco);
  EXPECT_EQ(lint.status, 1);
  EXPECT_NE(lint.err.find(sco + ":1: "), std::string::npos) << lint.err;
  EXPECT_NE(lint.err.find(sco + ":2: "), std::string::npos) << lint.err;
  // A warning alone still passes.
  WriteChart(sco, {{40, {1}}}, false);
  lint = Tool("lint " + sco);
  EXPECT_EQ(lint.status, 0);
  // The file holds one record, so the end record is missed at number 2.
  EXPECT_EQ(lint.err, "lumaroc-chart: " + sco + ":2: warning: the file ends without an end record\n");
}

TEST(ChartTool, BadCommandsAndMissingFilesFail) {
  TempDir dir;
  // Here any failure will do; the exact statuses are in the table of BadCommandLinesAndBadFiles.
  EXPECT_NE(Tool("").status, 0);
  EXPECT_NE(Tool("compile only-one").status, 0);
  CommandRun missing = Tool("dump " + (dir / "none.sco"));
  EXPECT_EQ(missing.status, 1);
  EXPECT_EQ(missing.err, "lumaroc-chart: " + (dir / "none.sco") + ": no such file\n");
  WriteBytes(dir / "ok.chart", "@50 up\n");
  // The output folder is missing, and the tool must report that rather than make it.
  CommandRun unwritable = Tool("compile " + (dir / "ok.chart") + " " + (dir / "no/such/dir/x.sco"));
  EXPECT_EQ(unwritable.status, 1);
  EXPECT_NE(unwritable.err.find("cannot write"), std::string::npos);
}

}  // namespace

namespace {

// Every way the tool can be called wrongly or given a file that is no chart: the exit status,
// one short line on stderr (or a capped list) naming the file, nothing on stdout, and no file
// left behind.
TEST(ChartTool, BadCommandLinesAndBadFiles) {
  TempDir dir;
  MakeDirs(dir / "folder");
  WriteBytes(dir / "empty.sco", "");
  WriteBytes(dir / "empty.chart", "");
  WriteBytes(dir / "good.chart", "@50 up\n@80 left\n");
  std::vector<uint8_t> cut = ChartBytes({{50, {0}}, {80, {2}}});
  // Leaves 24 + 10 = 34 bytes, the byte at which the message below says record 2 is cut short.
  cut.resize(24 + 10);
  WriteBytes(dir / "cut.sco", cut);
  // A fixed seed gives the same megabyte on every run, so a failure can be repeated.
  const std::string noise = NoiseBytes(1 << 20, 7);
  WriteBytes(dir / "random.sco", noise);
  WriteBytes(dir / "random.chart", noise);
  // "title x" with its line end is 8 bytes and "@50 up" is 6, so the first control byte is byte
  // 14, as the message below expects.
  WriteBytes(dir / "binary.chart", "title x\n@50 up\x01\x02\x1b[2J\n");
  // Taken once all the inputs exist, so a path that a run adds or removes shows as a difference.
  const std::vector<std::string> before = TreeOf(dir.path());

  // Status 2 stands for a wrong command line, 1 for a file that cannot be used. In the arguments
  // '/' binds before '+', so each path is built first, and the space inside "good.chart " parts it
  // from the next one.
  struct Case {
    std::string args;
    int status;
    std::string message;  // the first line holds this
    size_t lines = 1;
  } cases[] = {
      {"", 2, "lumaroc-chart: no command (lumaroc-chart --help shows the usage)"},
      {"frob", 2, "unknown command frob"},
      {"compile only-one", 2, "compile takes IN.chart and OUT.sco"},
      {"dump a.sco b.sco", 2, "dump takes one file"},
      {"lint", 2, "lint takes one file"},
      {"lint " + dir / "folder", 1, dir / "folder" + ": is a folder, not a file"},
      {"dump " + dir / "folder", 1, dir / "folder" + ": is a folder, not a file"},
      {"dump " + dir / "none.sco", 1, dir / "none.sco" + ": no such file"},
      {"dump " + dir / "empty.sco", 1, dir / "empty.sco" + ": is empty, not a chart"},
      {"lint " + dir / "empty.chart", 1, dir / "empty.chart" + ": is empty, not a chart"},
      {"dump " + dir / "cut.sco", 1, dir / "cut.sco" + ":2: record cut short at byte 34"},
      {"lint " + dir / "random.chart", 1, dir / "random.chart" + ": not a text chart (byte 0 is 0x"},
      {"lint " + dir / "binary.chart", 1, dir / "binary.chart" + ": not a text chart (byte 14 is 0x01)"},
      {"dump " + dir / "random.sco", 1, dir / "random.sco" + ":1: warning: lane", 11},
      {"lint " + dir / "random.sco", 1, dir / "random.sco" + ":1: warning: lane", 11},
      {"compile " + dir / "good.chart " + dir / "folder", 1, dir / "folder" + ": is a folder"},
      {"compile " + dir / "random.chart " + dir / "out.sco", 1, "random.chart: not a text chart"},
      {"compile " + dir / "none.chart " + dir / "out.sco", 1, dir / "none.chart" + ": no such file"},
  };
  for (const Case& c : cases) {
    const CommandRun run = Tool(c.args);
    EXPECT_EQ(run.status, c.status) << c.args << "\n" << run.err;
    // Checks the shape of all the stderr text; the message is then looked for in the first line
    // alone.
    EXPECT_EQ(ToolErrorProblem(run.err, "lumaroc-chart", c.lines), "") << c.args << "\n" << run.err;
    EXPECT_NE(run.err.substr(0, run.err.find('\n')).find(c.message), std::string::npos)
        << c.args << "\n" << run.err;
    EXPECT_EQ(run.out, "") << c.args;
    EXPECT_EQ(TreeOf(dir.path()), before) << c.args;
  }
  // A list past its cap says how much was left out.
  const CommandRun random = Tool("dump " + dir / "random.sco");
  // The counts in this closing line are not compared, just the words around them.
  EXPECT_NE(random.err.find(dir / "random.sco" + ": ... and "), std::string::npos) << random.err;
  EXPECT_NE(random.err.find(" of them errors)\n"), std::string::npos) << random.err;
}

TEST(ChartTool, HelpGoesToStdout) {
  // Help is asked for even after a command that lacks its files: it must win over the complaint
  // about them and exit with 0.
  for (const std::string args : {"-h", "--help", "lint -h", "compile --help x"}) {
    const CommandRun run = Tool(args);
    EXPECT_EQ(run.status, 0) << args;
    EXPECT_EQ(run.out.rfind("usage: lumaroc-chart compile IN.chart OUT.sco\n", 0), 0u) << args;
    EXPECT_EQ(run.err, "") << args;
  }
}

}  // namespace
