// lumaroc-content as a program: its command line, the faults it reports, and what a failed run
// leaves behind (nothing).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "os/byte_order.h"
#include "core/chart_record.h"
#include "test_support.h"
#include "tool_run.h"

namespace {

// Run from the top of the checkout, whose content/ the tool reads unless told otherwise.
CommandRun Content(const std::string& args) {
  return RunCommand("cd '" + std::string(LUMAROC_CONTENT_SOURCE) + "/..' && " + LUMAROC_CONTENT_TOOL + " " + args);
}

std::string ReadText(const std::string& path) {
  const std::vector<uint8_t> bytes = ReadBytes(path);
  return std::string(bytes.begin(), bytes.end());
}

// Each fault stops the tool with its exit status and one line naming it, before any output is
// made or, where the fault shows only later, with that output removed again.
TEST(ContentTool, ReportsFaultsAndLeavesNothingBehind) {
  TempDir dir;
  const std::string style = ReadText(std::string(LUMAROC_CONTENT_SOURCE) + "/art/style.txt");
  MakeDirs(dir / "bad-style/art");
  WriteBytes(dir / "bad-style/art/style.txt", "colour.ink = black\n");
  MakeDirs(dir / "no-style");
  // A good style but no scores: the pictures are made before the music is found missing.
  MakeDirs(dir / "no-music/art");
  MakeDirs(dir / "no-music/music");
  WriteBytes(dir / "no-music/art/style.txt", style);
  MakeDirs(dir / "kept");
  MakeDirs(dir / "charts");
  WriteBytes(dir / "file.txt", "x");
  const std::vector<std::string> before = TreeOf(dir.path());

  struct Case {
    std::string arguments;
    int status;
    std::string message;
  } cases[] = {
      {"", 2, "lumaroc-content: no OUTDIR given (lumaroc-content --help shows the usage)"},
      {dir / "out --bogus", 2, "lumaroc-content: unknown option --bogus"},
      {dir / "out --source", 2, "lumaroc-content: --source needs a folder"},
      {dir / "out " + dir / "out2", 2, "lumaroc-content: one OUTDIR only"},
      {"--charts " + dir / "charts " + dir / "out", 2, "--charts takes the place of OUTDIR"},
      {"--icons " + dir / "kept " + dir / "out", 2, "--icons takes the place of OUTDIR"},
      {"--icons " + dir / "nowhere", 1, dir / "nowhere" + ": no such folder"},
      {dir / "out --source " + dir / "nowhere", 1, "lumaroc-content: " + dir / "nowhere" + ": no such folder"},
      {dir / "out --source " + dir / "file.txt", 1, dir / "file.txt" + ": not a folder"},
      {dir / "out --source " + dir / "bad-style", 1, "style.txt:1: colour.ink: expected a colour"},
      {dir / "out --source " + dir / "no-style", 1, dir / "no-style/art/style.txt" + ": no such file"},
      {dir / "missing/out", 1, dir / "missing/out" + ": cannot make the folder"},
      {dir / "file.txt", 1, dir / "file.txt" + ": cannot make the folder"},
      {dir / "out --source " + dir / "no-music", 1, dir / "no-music/music/title.score" + ": no such file"},
      {dir / "kept --source " + dir / "no-music", 1, dir / "no-music/music/title.score" + ": no such file"},
      {"--charts " + dir / "nowhere", 1, dir / "nowhere" + ": no such folder"},
      {"--charts " + dir / "charts --source " + dir / "no-music", 1, "song_0.score: no such file"},
  };
  for (const Case& c : cases) {
    const CommandRun run = Content(c.arguments);
    EXPECT_EQ(run.status, c.status) << c.arguments << "\n" << run.err;
    EXPECT_EQ(ToolErrorProblem(run.err, "lumaroc-content"), "") << c.arguments << "\n" << run.err;
    EXPECT_NE(run.err.find(c.message), std::string::npos) << c.arguments << "\n" << run.err;
    EXPECT_EQ(run.out, "") << c.arguments;
    EXPECT_EQ(TreeOf(dir.path()), before) << c.arguments;
  }
}

// The default sources are those of the folder the tool runs in, never the checkout it was built in.
TEST(ContentTool, HelpNamesTheCurrentFolderAsTheSource) {
  for (const std::string args : {"-h", "--help", "out --help"}) {
    const CommandRun run = Content(args);
    EXPECT_EQ(run.status, 0) << args;
    EXPECT_EQ(run.out.rfind("usage: lumaroc-content [--source DIR] OUTDIR\n", 0), 0u) << args;
    EXPECT_EQ(run.out.find(LUMAROC_CONTENT_SOURCE), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("content/ of the current folder"), std::string::npos) << run.out;
    EXPECT_EQ(run.err, "") << args;
  }
}

// --charts writes the text charts the committed ones are: the scores make them.
TEST(ContentTool, ChartsAloneAreTheCommittedOnes) {
  TempDir dir;
  const CommandRun run = Content("--charts " + dir.path().string());
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.err, "");
  for (int n = 0; n < 5; ++n) {
    const std::string name = "chart_" + std::to_string(n) + ".chart";
    EXPECT_EQ(ReadText(dir / name), ReadText(std::string(LUMAROC_CONTENT_SOURCE) + "/charts/" + name)) << name;
  }
  EXPECT_EQ(TreeOf(dir.path()).size(), 5u);
}

// A chart edited by hand is kept from --charts, which names it and writes nothing, until --force.
TEST(ContentTool, ChartsKeepAHandEditUnlessForced) {
  TempDir dir;
  for (int n = 0; n < 5; ++n) {
    const std::string name = "chart_" + std::to_string(n) + ".chart";
    WriteBytes(dir / name, ReadText(std::string(LUMAROC_CONTENT_SOURCE) + "/charts/" + name));
  }
  const std::string edited = ReadText(dir / "chart_3.chart") + "@9000 up\n";
  WriteBytes(dir / "chart_3.chart", edited);
  WriteBytes(dir / "chart_0.chart", "old text, no digest\n");
  CommandRun run = Content("--charts " + dir.path().string());
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(ToolErrorProblem(run.err, "lumaroc-content"), "") << run.err;
  EXPECT_NE(run.err.find(dir / "chart_0.chart" + ": edited by hand"), std::string::npos) << run.err;
  EXPECT_NE(run.err.find("--force"), std::string::npos) << run.err;
  EXPECT_EQ(ReadText(dir / "chart_3.chart"), edited);
  EXPECT_EQ(ReadText(dir / "chart_0.chart"), "old text, no digest\n");

  run = Content("--force --charts " + dir.path().string());
  EXPECT_EQ(run.status, 0) << run.err;
  for (int n = 0; n < 5; ++n) {
    const std::string name = "chart_" + std::to_string(n) + ".chart";
    EXPECT_EQ(ReadText(dir / name), ReadText(std::string(LUMAROC_CONTENT_SOURCE) + "/charts/" + name)) << name;
  }
}

// Run in another folder, the tool reads that folder's content/, says so, and the charts the
// game loads are compiled from its text charts: an edit there reaches load.fds.
TEST(ContentTool, AChartEditInTheFolderItRunsInReachesTheArchive) {
  TempDir dir;
  const std::filesystem::path source = std::filesystem::path(LUMAROC_CONTENT_SOURCE);
  MakeDirs(dir.path() / "content");
  for (const char* part : {"art", "music", "charts"})
    std::filesystem::copy(source / part, dir.path() / "content" / part, std::filesystem::copy_options::recursive);
  // The last row of song 3 moves one frame later, and a row is added after it.
  std::string chart = ReadText(dir / "content/charts/chart_3.chart");
  const size_t last = chart.rfind("\n@", chart.size() - 2) + 2;
  const size_t space = chart.find(' ', last);
  const long frame = std::stol(chart.substr(last, space - last));
  chart = chart.substr(0, last) + std::to_string(frame + 1) + chart.substr(space) +
          "@" + std::to_string(frame + 40) + " up\n";
  WriteBytes(dir / "content/charts/chart_3.chart", chart);

  const CommandRun run = RunCommand("cd '" + dir.text() + "' && " + LUMAROC_CONTENT_TOOL + " out");
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.out, "lumaroc-content: made out from the sources in " +
                         std::filesystem::canonical(dir.path()).string() + "/content\n");
  const CommandRun cat = RunCommand(std::string(LUMAROC_PACK_TOOL) + " cat '" + dir.text() +
                                    "/out/load.fds' score_3.sco");
  ASSERT_EQ(cat.status, 0) << cat.err;
  const std::vector<uint8_t> records(cat.out.begin(), cat.out.end());
  ASSERT_GE(records.size(), 72u);
  const size_t end = records.size() - 24;
  EXPECT_EQ(ChartRecordTime(&records[end - 48]), frame + 1);
  EXPECT_EQ(ChartRecordTime(&records[end - 24]), frame + 40);
  EXPECT_EQ(records[end - 24 + 4], 1);  // up
  EXPECT_EQ(ReadBytes(dir / "out/load/score_3.sco"), records);
}

// --icons writes the icons content/icons/ keeps, and the .ico holds each size as a PNG of that
// size, listed in its directory where Windows looks for it.
TEST(ContentTool, IconsAreTheCommittedOnesAndTheIcoHoldsEverySize) {
  TempDir dir;
  const CommandRun run = Content("--icons " + dir.path().string());
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.err, "");
  const std::string kept = std::string(LUMAROC_CONTENT_SOURCE) + "/icons/";
  const int sizes[] = {16, 24, 32, 48, 64, 128, 256};
  for (int size : sizes) {
    const std::string name = "lumaroc-" + std::to_string(size) + ".png";
    EXPECT_EQ(ReadBytes(dir / name), ReadBytes(kept + name)) << name;
    int width = 0, height = 0;
    std::vector<uint32_t> argb;
    ASSERT_TRUE(ReadPng(dir / name, width, height, argb)) << name;
    EXPECT_EQ(width, size);
    EXPECT_EQ(height, size);
    EXPECT_EQ(argb[0] >> 24, 0u) << name << ": the rounded corner is clear";
    EXPECT_EQ(argb[static_cast<size_t>(size / 2) * size + size / 2] >> 24, 255u) << name;
  }
  const std::vector<uint8_t> ico = ReadBytes(dir / "lumaroc.ico");
  EXPECT_EQ(ico, ReadBytes(kept + "lumaroc.ico"));
  ASSERT_GE(ico.size(), 6u + 16 * 7);
  EXPECT_EQ(ReadLe(ico.data(), 2), 0u);
  EXPECT_EQ(ReadLe(ico.data() + 2, 2), 1u);
  ASSERT_EQ(ReadLe(ico.data() + 4, 2), 7u);
  for (int i = 0; i < 7; ++i) {
    const uint8_t* entry = ico.data() + 6 + 16 * i;
    EXPECT_EQ(entry[0] == 0 ? 256 : entry[0], sizes[i]);
    EXPECT_EQ(ReadLe(entry + 6, 2), 32u);
    const uint64_t size = ReadLe(entry + 8, 4), offset = ReadLe(entry + 12, 4);
    ASSERT_LE(offset + size, ico.size());
    const std::string name = "lumaroc-" + std::to_string(sizes[i]) + ".png";
    EXPECT_EQ(std::vector<uint8_t>(ico.begin() + offset, ico.begin() + offset + size),
              ReadBytes(dir / name));
  }
  EXPECT_EQ(TreeOf(dir.path()).size(), 8u);
}

}  // namespace
