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

// "" when err is a report of findings: lines "FILE:LINE: error: ..." or "FILE:LINE: warning: ...",
// then the tool's count line; else what is wrong. Lines of the tool's own go to ToolErrorProblem.
std::string ReportProblem(const std::string& err, const std::string& file, size_t findings) {
  std::vector<std::string> lines;
  for (size_t at = 0; at < err.size();) {
    const size_t end = err.find('\n', at);
    if (end == std::string::npos) return "no line end after: " + err.substr(at);
    lines.push_back(err.substr(at, end - at));
    at = end + 1;
  }
  if (lines.size() != findings + 1) return std::to_string(lines.size()) + " lines";
  for (size_t i = 0; i < findings; ++i) {
    const std::string& line = lines[i];
    const size_t number = line.find_first_not_of("0123456789", file.size() + 1);
    if (line.compare(0, file.size() + 1, file + ":") != 0 || number == file.size() + 1 ||
        (line.compare(number, 9, ": error: ") != 0 && line.compare(number, 11, ": warning: ") != 0))
      return "not a finding: " + line;
  }
  return ToolErrorProblem(lines.back() + "\n", "lumaroc-chart");
}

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
  WriteBytes(chart, "@50 up\n@60 w\n");
  CommandRun compile = Tool("compile " + chart + " " + (dir / "bad.sco"));
  EXPECT_EQ(compile.status, 1);
  EXPECT_EQ(compile.err.rfind(chart + ":2: error: ", 0), 0u) << compile.err;
  EXPECT_FALSE(FileExists(dir / "bad.sco"));
  CommandRun lint = Tool("lint " + chart);
  EXPECT_EQ(lint.status, 1);
  EXPECT_EQ(lint.err, compile.err);
}

TEST(ChartTool, LintOfRecordsNamesTheRecord) {
  TempDir dir;
  const std::string sco = dir / "x.sco";
  WriteChart(sco, {{-411, {0}}, {40, {1, 2, 3}}});
  CommandRun lint = Tool("lint " + sco);
  EXPECT_EQ(lint.status, 1);
  EXPECT_NE(lint.err.find(sco + ":1: "), std::string::npos) << lint.err;
  EXPECT_NE(lint.err.find(sco + ":2: "), std::string::npos) << lint.err;
  // A warning alone still passes.
  WriteChart(sco, {{40, {1}}}, false);
  lint = Tool("lint " + sco);
  EXPECT_EQ(lint.status, 0);
  EXPECT_EQ(lint.err, sco + ":2: warning: the file ends without an end record\n" +
                         "lumaroc-chart: " + sco + ": 0 errors, 1 warning\n");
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
  cut.resize(24 + 10);
  WriteBytes(dir / "cut.sco", cut);
  const std::string noise = NoiseBytes(1 << 20, 7);
  WriteBytes(dir / "random.sco", noise);
  WriteBytes(dir / "random.chart", noise);
  WriteBytes(dir / "binary.chart", "title x\n@50 up\x01\x02\x1b[2J\n");
  const std::vector<std::string> before = TreeOf(dir.path());

  struct Case {
    std::string args;
    int status;
    std::string message;  // the first line holds this
    size_t lines = 1;
    bool findings = false;  // stderr is a report of findings, the last line the tool's count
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
      {"dump " + dir / "cut.sco", 1, dir / "cut.sco" + ":2: error: record cut short at byte 34", 2, true},
      {"lint " + dir / "random.chart", 1, dir / "random.chart" + ": not a text chart (byte 0 is 0x"},
      {"lint " + dir / "binary.chart", 1, dir / "binary.chart" + ": not a text chart (byte 14 is 0x01)"},
      // Every lane byte of the noise that counts as clear is one warning line with their count.
      {"--max 10 dump " + dir / "random.sco", 1, dir / "random.sco" + ":", 3, true},
      {"lint --max 10 " + dir / "random.sco", 1, dir / "random.sco" + ":", 11, true},
      {"compile " + dir / "good.chart " + dir / "folder", 1, dir / "folder" + ": is a folder"},
      {"compile " + dir / "random.chart " + dir / "out.sco", 1, "random.chart: not a text chart"},
      {"compile " + dir / "none.chart " + dir / "out.sco", 1, dir / "none.chart" + ": no such file"},
  };
  for (const Case& c : cases) {
    const CommandRun run = Tool(c.args);
    EXPECT_EQ(run.status, c.status) << c.args << "\n" << run.err;
    const std::string file = c.message.substr(0, c.message.find(".sco:") + 4);
    EXPECT_EQ(c.findings ? ReportProblem(run.err, file, c.lines - 1)
                         : ToolErrorProblem(run.err, "lumaroc-chart", c.lines),
              "")
        << c.args << "\n" << run.err;
    EXPECT_NE(run.err.substr(0, run.err.find('\n')).find(c.message), std::string::npos)
        << c.args << "\n" << run.err;
    EXPECT_EQ(run.out, "") << c.args;
    EXPECT_EQ(TreeOf(dir.path()), before) << c.args;
  }
  // A list past its cap says how much was left out, and counts the errors among all findings.
  const CommandRun random = Tool("lint --max 10 " + dir / "random.sco");
  EXPECT_NE(random.err.find("lumaroc-chart: " + dir / "random.sco" + ": "), std::string::npos) << random.err;
  EXPECT_NE(random.err.find(" of them not shown\n"), std::string::npos) << random.err;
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

namespace {

// A text chart given under a .sco name: every error is shown before any warning, a kind of
// warning once with how many more there are, the count of each ends the report, and --max
// shows only the first findings while still counting them all.
TEST(ChartTool, LintShowsEveryErrorFirstThenTheCounts) {
  TempDir dir;
  const std::string chart = dir / "a.chart";
  WriteBytes(chart, "@50 up=2 left\n@53 down\n@100 upp\n@140 right=7 up\n@200 left\n@200 down\nend d\n");
  const CommandRun lint = Tool("lint " + chart);
  EXPECT_EQ(lint.status, 1);
  EXPECT_EQ(lint.err, chart + ":2: error: 3 frames after the previous row: rows need 6 frames to be played apart\n" +
                          chart + ":3: error: unknown lane 'upp'\n" +
                          chart + ":6: error: time 200 is not after the previous row's 200: no later row ever spawns\n" +
                          chart + ":1: warning: lane 0 byte 2 counts as clear (and 1 more like it, the last on line 4)\n" +
                          chart + ":7: warning: the end record has lanes set\n" +
                          "lumaroc-chart: " + chart + ": 3 errors, 3 warnings\n");
  const CommandRun two = Tool("lint --max 2 " + chart);
  EXPECT_EQ(two.status, 1);
  EXPECT_EQ(two.err, lint.err.substr(0, lint.err.find(chart + ":6:")) + "lumaroc-chart: " + chart +
                         ": 3 errors, 3 warnings, 4 of them not shown\n");
  // The same text as records: the bytes are not records, and the errors are still shown first.
  WriteBytes(dir / "a.sco", ReadBytes(chart));
  const CommandRun records = Tool("lint " + (dir / "a.sco"));
  EXPECT_EQ(records.status, 1);
  const size_t firstWarning = records.err.find(": warning: ");
  ASSERT_NE(firstWarning, std::string::npos) << records.err;
  EXPECT_EQ(records.err.find(": error: ", firstWarning), std::string::npos) << records.err;
  EXPECT_NE(records.err.find(": error: "), std::string::npos) << records.err;
  for (const std::string bad : {"--max", "--max -1", "--max x"})
    EXPECT_EQ(Tool(bad + " lint " + chart).status, 2) << bad;
}

// Records whose every lane byte is one that counts as clear: each record's errors shown on its
// own line, the one kind of warning on one line for all 900 records' 20 lanes.
TEST(ChartTool, AWarningOfEveryRecordIsOneLineWithItsCount) {
  TempDir dir;
  const std::string sco = dir / "noisy.sco";
  std::vector<uint8_t> bytes;
  for (int i = 1; i <= 900; ++i) {
    const std::vector<uint8_t> record = ChartRecord(i * 10, {});
    bytes.insert(bytes.end(), record.begin(), record.begin() + 4);
    for (int lane = 0; lane < 20; ++lane) bytes.push_back(static_cast<uint8_t>(2 + (i + lane) % 250));
  }
  const std::vector<uint8_t> end = ChartRecord(0, {});
  bytes.insert(bytes.end(), end.begin(), end.end());
  WriteBytes(sco, bytes);
  const CommandRun lint = Tool("lint " + sco);
  EXPECT_EQ(lint.status, 1);
  EXPECT_EQ(ReportProblem(lint.err, sco, 900 + 1), "") << lint.err.substr(0, 2000);
  // The rows' errors, one a record, then the warnings' line.
  EXPECT_EQ(lint.err.rfind(sco + ":1: error: a row without lanes\n" + sco + ":2: error: a row without lanes\n", 0), 0u)
      << lint.err.substr(0, 400);
  EXPECT_NE(lint.err.find("\n" + sco + ":1: warning: lane 0 byte 3 counts as clear (and 17999 more like it, the last "
                          "on record 900)\nlumaroc-chart: " + sco + ": 900 errors, 18000 warnings\n"),
            std::string::npos)
      << lint.err.substr(lint.err.size() > 400 ? lint.err.size() - 400 : 0);
}

// Every chart lint accepts dumps to text that compiles back into the same bytes, whatever its
// lane bytes, its end record and what follows it.
TEST(ChartTool, DumpCompilesBackToTheSameBytes) {
  TempDir dir;
  const std::vector<std::vector<uint8_t>> charts = {
      Joined({ChartRecord(-410, {{0, 1}}), ChartRecord(30, {{2, 1}, {5, 1}}), ChartRecord(900, {{7, 1}}),
              ChartRecord(0, {})}),
      Joined({ChartRecord(50, {{0, 1}, {1, 2}, {19, 255}}), ChartRecord(80, {{3, 1}, {12, 9}}),
              ChartRecord(0, {{3, 1}, {8, 4}})}),
      Joined({ChartRecord(50, {{1, 1}}), ChartRecord(0, {}), ChartRecord(60, {{2, 1}}), {1, 2, 3}}),
      Joined({ChartRecord(50, {{1, 1}}), ChartRecord(70, {{6, 1}})}),  // no end record
  };
  for (size_t i = 0; i < charts.size(); ++i) {
    const std::string sco = dir / ("c" + std::to_string(i) + ".sco");
    WriteBytes(sco, charts[i]);
    ASSERT_EQ(Tool("lint " + sco).status, 0) << i;
    const CommandRun dump = Tool("dump " + sco);
    ASSERT_EQ(dump.status, 0) << i << dump.err;
    WriteBytes(dir / "back.chart", dump.out);
    const CommandRun compile = Tool("compile " + (dir / "back.chart") + " " + (dir / "back.sco"));
    ASSERT_EQ(compile.status, 0) << i << "\n" << dump.out << compile.err;
    EXPECT_EQ(ReadBytes(dir / "back.sco"), charts[i]) << i << "\n" << dump.out;
  }
  EXPECT_EQ(Tool("dump " + (dir / "c2.sco")).out, "@50 down\nend\nafter 3c0000000000010000000000000000000000000000000000010203\n");
}

}  // namespace

namespace {

// import as an author runs it: the text chart on stdout, what was left out and the MP3 music
// said on stderr, each line naming the file; list shows the charts to choose from.
TEST(ChartTool, ImportPrintsAChartLintAcceptsAndSaysWhatItLeftOut) {
  TempDir dir;
  const std::string sm = dir / "song.sm";
  WriteBytes(sm, "#TITLE:Pack Song;\n#MUSIC:song.mp3;\n#OFFSET:0;\n#BPMS:0=120;\n"
                 "#NOTES:\n dance-single:\n:\n Medium:\n 4:\n 0:\n1000\n0M00\n1001\n0001\n;\n");
  const CommandRun list = Tool("list " + sm);
  EXPECT_EQ(list.status, 0) << list.err;
  EXPECT_EQ(list.out, "1\tdance-single\tMedium\t4\t\n");
  const CommandRun run = Tool("import --difficulty medium " + sm);
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.out, "# Imported by lumaroc-chart: dance-single Medium 4\ntitle Pack Song\n"
                     "@90 right  # measure 1 beat 4\n");
  EXPECT_EQ(ToolErrorProblem(run.err, "lumaroc-chart", 4), "") << run.err;
  EXPECT_NE(run.err.find(sm + ": measure 1, beat 1 (frame 0): a row at frame 0 would end the chart; left out\n"),
            std::string::npos) << run.err;
  EXPECT_NE(run.err.find(sm + ": measure 1, beat 3 (frame 60): the notes fly opposite ways"), std::string::npos)
      << run.err;
  EXPECT_NE(run.err.find(sm + ": left out: 1 mine\n"), std::string::npos) << run.err;
  EXPECT_NE(run.err.find("the music song.mp3 is MP3, which the game does not play"), std::string::npos) << run.err;

  WriteBytes(dir / "out.chart", run.out);
  EXPECT_EQ(Tool("lint " + (dir / "out.chart")).status, 0);
  for (const std::string& bad : std::vector<std::string>{"import", "import --chart 0 " + sm, "import x.txt", "import --chart 1 --difficulty hard " + sm,
                                "import --lanes both " + sm, "list"})
    EXPECT_EQ(Tool(bad).status, 2) << bad;
  EXPECT_EQ(Tool("import --difficulty hard " + sm).status, 1);
}

}  // namespace

namespace {

// lint checks a content folder's titles.txt as the song select would show it.
TEST(ChartTool, LintChecksTheTitlesFile) {
  TempDir dir;
  const struct {
    std::string text;
    int status;
    std::string err;  // after the file's name
  } cases[] = {
      {"夜明け\nSong Two\n100% Three\n~Four~\nFive\n", 0, ""},
      {"One\nTwo\nThree\nFour\n\n", 0, ":5: warning: an empty title\nlumaroc-chart: @: 0 errors, 1 warning\n"},
      {"One\nTwo\nThree\nFour\n", 1,
       ":5: error: only 4 lines: a title for each of the 5 songs, one a line\nlumaroc-chart: @: 1 error, 0 warnings\n"},
      {"One\nTwo\nThree\nFour\nFive\nSix\n", 1,
       ":6: error: more than five titles: this line is never shown\nlumaroc-chart: @: 1 error, 0 warnings\n"},
      // Each character that shows as '?' is named, the first of a line with the count of the rest.
      {"One\nCafé\nThree\nFour\nFive\n", 1,
       ":2: error: 'é' (U+00E9) is not in the game's character set (Shift-JIS) and shows as '?'\n"
       "lumaroc-chart: @: 1 error, 0 warnings\n"},
      {"One\nTwo\nA\xff\xfe\x80\nFour\nFi\tve\n", 1,
       ":3: error: byte 0xFF is not UTF-8 text and shows as '?', as do 2 more characters of the line\n"
       "@:5: error: the control character U+0009 has no glyph and shows as '?'\n"
       "lumaroc-chart: @: 2 errors, 0 warnings\n"},
      {"One\nTwo\nThree\nFour\nFive \u2714\u2715\n", 1,
       ":5: error: '\u2714' (U+2714) is not in the game's character set (Shift-JIS) and shows as '?', as does one "
       "more character of the line\nlumaroc-chart: @: 1 error, 0 warnings\n"},
      // A cut title says what shows of it.
      {"One\nTwo\n一二三四五六七八九十一二三四\nFour\nFive\n", 1,
       ":3: error: the title is cut after '一二三四五六七八九十一二三': the panel has room for 13 full-width or 26 "
       "half-width characters\nlumaroc-chart: @: 1 error, 0 warnings\n"},
  };
  for (const auto& c : cases) {
    const std::string path = dir / "titles.txt";
    WriteBytes(path, c.text);
    const CommandRun run = Tool("lint " + path);
    EXPECT_EQ(run.status, c.status) << c.text;
    std::string expected = c.err.empty() ? "" : path + c.err;
    for (size_t at = expected.find('@'); at != std::string::npos; at = expected.find('@', at + path.size()))
      expected.replace(at, 1, path);
    EXPECT_EQ(run.err, expected) << c.text;
  }
}

TEST(ChartTool, LibraryPrintsTheSongsFolderAsTheGameReadsIt) {
  TempDir dir;
  const std::string songs = dir / "songs";
  const std::string head = "#TITLE:Quarter;\n#ARTIST:Tester;\n#MUSIC:Q.OGG;\n#OFFSET:-1;\n#BPMS:0=120;\n";
  const std::string notes = "#NOTES:dance-single::Medium:4:0,0,0,0,0:\n1000\n0100\n1110\n0001\n;\n";
  WriteBytes(songs + "/Pack/Quarter/q.sm", head + notes);
  WriteSineOgg(songs + "/Pack/Quarter/q.ogg", 4410, 440, 0.2);
  CommandRun run = Tool("library " + songs);
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.out, "Pack/Quarter: Quarter / Tester\n  Medium 4: 3 of 4 rows\n");
  EXPECT_EQ(run.err, "lumaroc-chart: 1 song, 1 chart; 0 songs and 0 charts left out\n");
  // A song whose music is missing is left out, and the tool fails.
  WriteBytes(songs + "/Pack/Silent/s.sm", head + notes);
  run = Tool("library " + songs);
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.err, songs + "/Pack/Silent/s.sm: the music file 'Q.OGG' is missing; the song is left out\n" +
                         "lumaroc-chart: 1 song, 1 chart; 1 song and 0 charts left out\n");
  EXPECT_EQ(Tool("library " + (dir / "none")).status, 1);
  EXPECT_EQ(Tool("library").status, 2);
}

}  // namespace
