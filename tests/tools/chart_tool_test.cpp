// lumaroc-chart as a program: exit codes, messages and files.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdio>
#include <string>

#include "test_support.h"

namespace {

struct ToolRun {
  int status = -1;
  std::string out, err;
};

ToolRun Tool(const TempDir& dir, const std::string& args) {
  const std::string outPath = dir / "stdout.txt", errPath = dir / "stderr.txt";
  const std::string command = std::string(LUMAROC_CHART_TOOL) + " " + args + " >" + outPath + " 2>" + errPath;
  ToolRun run;
  int raw = std::system(command.c_str());
  run.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  auto text = [](const std::string& path) {
    std::vector<uint8_t> bytes = ReadBytes(path);
    return std::string(bytes.begin(), bytes.end());
  };
  run.out = text(outPath);
  run.err = text(errPath);
  return run;
}

TEST(ChartTool, CompileThenDumpGivesTheRowsBack) {
  TempDir dir;
  WriteText(dir / "a.chart", "title test\nbpm 120\noffset 0\n1 up\n2 left s\n@200 d\n");
  ToolRun compile = Tool(dir, "compile " + (dir / "a.chart") + " " + (dir / "a.sco"));
  EXPECT_EQ(compile.status, 0) << compile.err;
  EXPECT_EQ(compile.err, "");
  EXPECT_EQ(ReadBytes(dir / "a.sco"), ChartBytes({{30, {0}}, {60, {2, 5}}, {200, {7}}}));
  ToolRun dump = Tool(dir, "dump " + (dir / "a.sco"));
  EXPECT_EQ(dump.status, 0);
  EXPECT_EQ(dump.out, "@30 up\n@60 left s\n@200 d\n");
  ToolRun lint = Tool(dir, "lint " + (dir / "a.sco"));
  EXPECT_EQ(lint.status, 0);
  EXPECT_EQ(lint.err, "");
}

TEST(ChartTool, CompileRefusesWhatLintRejects) {
  TempDir dir;
  const std::string chart = dir / "bad.chart";
  WriteText(chart, "@50 up\n@60 w\n");
  ToolRun compile = Tool(dir, "compile " + chart + " " + (dir / "bad.sco"));
  EXPECT_EQ(compile.status, 1);
  EXPECT_EQ(compile.err.rfind("lumaroc-chart: " + chart + ":2: ", 0), 0u) << compile.err;
  EXPECT_FALSE(FileExists(dir / "bad.sco"));
  ToolRun lint = Tool(dir, "lint " + chart);
  EXPECT_EQ(lint.status, 1);
  EXPECT_EQ(lint.err, compile.err);
}

TEST(ChartTool, LintOfRecordsNamesTheRecord) {
  TempDir dir;
  const std::string sco = dir / "x.sco";
  WriteChart(sco, {{-411, {0}}, {40, {1, 2, 3}}});
  ToolRun lint = Tool(dir, "lint " + sco);
  EXPECT_EQ(lint.status, 1);
  EXPECT_NE(lint.err.find(sco + ":1: "), std::string::npos) << lint.err;
  EXPECT_NE(lint.err.find(sco + ":2: "), std::string::npos) << lint.err;
  // A warning alone still passes.
  WriteChart(sco, {{40, {1}}}, false);
  lint = Tool(dir, "lint " + sco);
  EXPECT_EQ(lint.status, 0);
  EXPECT_EQ(lint.err, "lumaroc-chart: " + sco + ":2: warning: the file ends without an end record\n");
}

TEST(ChartTool, BadCommandsAndMissingFilesFail) {
  TempDir dir;
  EXPECT_NE(Tool(dir, "").status, 0);
  EXPECT_NE(Tool(dir, "compile only-one").status, 0);
  ToolRun missing = Tool(dir, "dump " + (dir / "none.sco"));
  EXPECT_EQ(missing.status, 1);
  EXPECT_EQ(missing.err, "lumaroc-chart: " + (dir / "none.sco") + ": cannot read the file\n");
  WriteText(dir / "ok.chart", "@50 up\n");
  ToolRun unwritable = Tool(dir, "compile " + (dir / "ok.chart") + " " + (dir / "no/such/dir/x.sco"));
  EXPECT_EQ(unwritable.status, 1);
  EXPECT_NE(unwritable.err.find("cannot write"), std::string::npos);
}

}  // namespace
