// The game's own log, data/lumaroc.log: replaced by the copy that holds the single-copy claim,
// appended to by one that was refused, bounded; and the notices kept for a message box.
#include "os/log.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "test_support.h"

namespace {

// Drives the report functions against a real log in a temporary working directory. Lines reported
// after SetReportFile wait until StartReportFile, which replaces the log with them, or until
// FinishReportFile, which without a start appends them to what is there. This state outlives a
// single test, so the fixture resets it before and after each one.
constexpr char kLog[] = "data/lumaroc.log";

// The file's text with Windows' CR LF read as LF.
std::string LogText() {
  std::string text = ReadText(kLog);
  std::string lines;
  for (char c : text)
    if (c != '\r') lines += c;
  return lines;
}

class ReportFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ShowProblemReports(false);
    // Taken only to discard them: notices left by an earlier test would otherwise turn up in this
    // one's TakeNotices.
    TakeNotices();
  }
  void TearDown() override {
    FinishReportFile();
    ShowProblemReports(true);
    TakeNotices();
  }
  TempDir dir_;
  // Built from dir_'s path, so it has to be declared after it. TearDown runs before either is
  // destroyed, while the relative kLog still leads into the temporary folder.
  ScopedWorkingDirectory cwd_{dir_.path()};
};

TEST_F(ReportFileTest, TheCopyThatStartsReplacesTheLogWithTheLinesBeforeAndAfter) {
  WriteBytes(kLog, "lumaroc: the last run\n");
  SetReportFile(kLog);
  ReportProblem("before the window, %d", 1);
  EXPECT_EQ(LogText(), "lumaroc: the last run\n") << "written before the claim";
  StartReportFile();
  EXPECT_EQ(LogText(), "lumaroc: before the window, 1\n");
  ReportProblemOnce("key", "after");
  FinishReportFile();
  EXPECT_EQ(LogText(), "lumaroc: before the window, 1\nlumaroc: after\n");
}

TEST_F(ReportFileTest, ACopyThatNeverStartsAppendsUnlessTheLogIsFull) {
  WriteBytes(kLog, "lumaroc: the running copy\n");
  SetReportFile(kLog);
  ReportProblem("another copy of Lumaroc is already running");
  FinishReportFile();
  EXPECT_EQ(LogText(), "lumaroc: the running copy\nlumaroc: another copy of Lumaroc is already running\n");

  // A log already at kReportFileBound takes no further line from a copy that never started, so the
  // file must stay byte for byte the same.
  const std::string full(kReportFileBound, 'x');
  WriteBytes(kLog, full);
  SetReportFile(kLog);
  ReportProblem("one copy too many");
  FinishReportFile();
  EXPECT_EQ(ReadText(kLog), full);
}

TEST_F(ReportFileTest, TheLogStopsAtItsBoundWithALineThatSaysSo) {
  SetReportFile(kLog);
  StartReportFile();
  const std::string long_line(1000, 'y');
  // Each line is 1010 bytes with its prefix and line feed, 404000 in all, which has to exceed
  // kReportFileBound for the limit to be reached.
  for (int i = 0; i < 400; ++i) ReportProblem("%s", long_line.c_str());
  FinishReportFile();
  const auto size = std::filesystem::file_size(kLog);
  // The margin above leaves room for the closing line, the one below for a long line that no
  // longer fitted.
  EXPECT_LE(size, static_cast<uintmax_t>(kReportFileBound + 400));
  EXPECT_GT(size, static_cast<uintmax_t>(kReportFileBound - 2000));
  const std::string text = LogText();
  EXPECT_EQ(text.substr(text.rfind("lumaroc: ")), "lumaroc: (the log stops here, at its size limit)\n");
}

// A game folder without data/ gets one only when there is something to log.
TEST_F(ReportFileTest, NoFolderIsMadeForALogWithoutLines) {
  SetReportFile(kLog);
  StartReportFile();
  FinishReportFile();
  EXPECT_FALSE(std::filesystem::exists("data"));
  SetReportFile(kLog);
  StartReportFile();
  ReportProblem("a file is missing");
  FinishReportFile();
  EXPECT_EQ(LogText(), "lumaroc: a file is missing\n");
}

TEST_F(ReportFileTest, NoticesAreKeptUntilTakenAndProblemsAreNot) {
  ReportProblem("a picture is missing");
  ReportNotice("no game content in %s", "here");
  ReportNotice("no font");
  EXPECT_EQ(TakeNotices(), "no game content in here\nno font\n");
  EXPECT_EQ(TakeNotices(), "");
}

}  // namespace
