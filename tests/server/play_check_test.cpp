// The checker and the submission reader without a database: a recorded play replays to the
// game's own counts; every way a key log can cheat the rows or the music is refused; a
// submission's fields are read or refused one by one, and its signature covers all of them.
#include "play_check.h"

#include <gtest/gtest.h>
#include <sodium.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <ostream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "autoplay.h"
#include "core/game_keys.h"
#include "core/rules_version.h"
#include "library/library_shelf.h"
#include "platform/headless_host.h"
#include "platform/kit.h"
#include "score_fixture.h"
#include "shell/game.h"
#include "shell/key_recorder.h"
#include "shell/play_log_header.h"
#include "shell/settings.h"
#include "sim.h"
#include "submission.h"
#include "test_support.h"

namespace {

// The content, its facts and a scratch copy, made once for the whole program.
class CheckFixture : public ::testing::Test {
 protected:
  // Runs once for each suite built on this fixture: LibraryCheck and OwnLogCheck call it from
  // their own set-up, so the shared statics are filled afresh after the previous suite's tear-down
  // has freed them. The plays are recorded in the content folder, while the checks replay them in
  // the scratch copy.
  static void SetUpTestSuite() {
    ASSERT_GE(sodium_init(), 0);
    content_ = new TempDir;
    MakeScoreContent(content_->text());
    std::string error;
    facts_ = new ContentFacts;
    ASSERT_TRUE(ReadContentFacts(content_->text(), *facts_, error)) << error;
    scratch_ = MakeScratchFolder(content_->text(), error);
    ASSERT_FALSE(scratch_.empty()) << error;
    // All three logs are of song 0 on level 1. The first presses on the rows' own frames, the
    // other two with a person's spread, and the last one goes on for three plays in one log.
    exactLog_ = new std::string(RecordAutoplaySession(content_->text(), 0, 1, false));
    humanLog_ = new std::string(RecordAutoplaySession(content_->text(), 0, 1, true));
    sessionLog_ = new std::string(RecordAutoplaySession(content_->text(), 0, 1, true, 3));
  }
  static void TearDownTestSuite() {
    RemoveScratchFolder(scratch_);
    delete content_;
    delete facts_;
    delete exactLog_;
    delete humanLog_;
    delete sessionLog_;
  }
  // Checks with the default limits, under the rules version the log should name. The play argument
  // counts from 0 within the log, so only a log of several plays needs it.
  static CheckedPlay Check(const std::string& keyLog, int rules = kRulesVersion, int play = 0) {
    return CheckPlay(scratch_, *facts_, keyLog, play, rules, CheckLimits{});
  }
  static TempDir* content_;
  static ContentFacts* facts_;
  static std::string scratch_;
  static std::string* exactLog_;
  static std::string* humanLog_;
  static std::string* sessionLog_;  // three plays of one session
};
TempDir* CheckFixture::content_ = nullptr;
ContentFacts* CheckFixture::facts_ = nullptr;
std::string CheckFixture::scratch_;
std::string* CheckFixture::exactLog_ = nullptr;
std::string* CheckFixture::humanLog_ = nullptr;
std::string* CheckFixture::sessionLog_ = nullptr;

// The key log with its line that starts with `prefix` replaced (or dropped when replacement is
// empty); the log unchanged when there is none.
std::string ReplaceLine(const std::string& log, const std::string& prefix, const std::string& replacement) {
  // Searching from the newline before the prefix ties the match to the start of a line, and only
  // the first such line is touched. With the prefix "# rules:" and an empty replacement, "a\n#
  // rules: 1\n0 +ENTER\n" becomes "a\n0 +ENTER\n": the newline before the line stays and its own
  // goes with it.
  const size_t at = log.find("\n" + prefix);
  if (at == std::string::npos) return log;
  const size_t end = log.find('\n', at + 1);
  return log.substr(0, at + 1) + replacement + (replacement.empty() ? "" : "\n") + log.substr(end + 1);
}

// The key log up to (not including) the first line whose frame is past `frame`.
std::string CutAfterFrame(const std::string& log, int frame) {
  std::string kept;
  size_t at = 0;
  while (at < log.size()) {
    size_t end = log.find('\n', at);
    if (end == std::string::npos) end = log.size();
    const std::string line = log.substr(at, end - at);
    // Comment lines carry no frame number and are kept on the way, but the first event past the
    // limit ends the copy, along with whatever follows it. For frame 100, the lines "90 +UP" and
    // "100 -UP" stay, and "101 +DOWN" and the rest go.
    if (!line.empty() && line[0] != '#' && std::atoi(line.c_str()) > frame) break;
    kept += line + "\n";
    at = end + 1;
  }
  return kept;
}

// Gives the frame number that opens the first SONGEND line, for example 812 for "812 SONGEND". In
// a log that ends in a newline and has no such line, the search lands behind the last newline and
// the result is 0, which is why the callers assert a value above 0 before they subtract from it.
int SongEndFrame(const std::string& log) {
  const size_t at = log.find(" SONGEND");
  const size_t start = log.rfind('\n', at) + 1;
  return std::atoi(log.c_str() + start);
}

TEST_F(CheckFixture, ARecordedPlayReplaysToTheGamesCounts) {
  ASSERT_NE(exactLog_->find("# rules: " + std::to_string(kRulesVersion) + "\n"), std::string::npos) << *exactLog_;
  const CheckedPlay exact = Check(*exactLog_);
  ASSERT_TRUE(exact.accepted) << exact.refusal;
  EXPECT_EQ(exact.song, 0);
  EXPECT_EQ(exact.level, 1);
  EXPECT_EQ(exact.great, 30);
  EXPECT_EQ(exact.good + exact.miss, 0);
  // A Great is worth 500 points, so 30 rows judged Great make 15,000, which is also the most this
  // chart can give.
  EXPECT_EQ(exact.points, 30 * 500);
  EXPECT_EQ(exact.possible, 30 * 500);
  EXPECT_EQ(exact.grade, 9);
  EXPECT_TRUE(exact.exact) << "every press on its row's frame";
  EXPECT_EQ(exact.timingCsv.find("song,level,row"), 0u);

  const CheckedPlay human = Check(*humanLog_);
  ASSERT_TRUE(human.accepted) << human.refusal;
  // The sum only demands that no row was missed; how the late presses split between Great and Good
  // is left open here.
  EXPECT_EQ(human.great + human.good, 30);
  EXPECT_FALSE(human.exact) << "a third of the presses a frame late is a person's spread";
}

TEST_F(CheckFixture, KeyLogsThatDropRowsOrBreakTheRulesAreRefused) {
  const int songEnd = SongEndFrame(*exactLog_);
  ASSERT_GT(songEnd, 0) << *exactLog_;
  // The music said to end early: 50 frames (after the last row, but short of the music's length
  // by more than a device's clock can be off), or 200 (before the last row).
  auto endingAt = [&](int frame) {
    return ReplaceLine(*exactLog_, std::to_string(songEnd) + " SONGEND", std::to_string(frame) + " SONGEND");
  };
  // Song 0 has its last row at 640 and 720 frames of music, 80 frames apart. Ending 50 frames
  // early therefore falls about 30 frames after the last row, and 200 frames early about 120
  // before it, so the two logs meet different refusals.
  const std::string early = endingAt(songEnd - 50), beforeLastRow = endingAt(songEnd - 200);
  // Cutting 400 frames before the end takes away the SONGEND line and the presses of the later
  // rows, so the replay runs out of log in mid-play.
  const std::string cut = CutAfterFrame(*exactLog_, songEnd - 400);
  const std::string otherRules = ReplaceLine(*exactLog_, "# rules:", "# rules: 99");
  const std::string noRules = ReplaceLine(*exactLog_, "# rules:", "");
  // An empty refusal here does not mean accepted: it stands for the unreadable-log message, whose
  // ending varies, so only its beginning is compared. The padding of the last case is 30 * 64 +
  // 17000 = 18,920 bytes, above the 18,304 that 64 bytes a row plus 16 KiB allow for 30 rows.
  struct Case {
    const char* what;
    std::string log;
    int rules;
    std::string refusal;
  } cases[] = {
      {"an early SONGEND", early, kRulesVersion, "the music ends early"},
      {"a SONGEND before the last row", beforeLastRow, kRulesVersion, "the music ends before the chart's last row"},
      {"cut short", cut, kRulesVersion, "replay ends before the result"},
      {"another rules version named", otherRules, kRulesVersion, "the key log names another rules version"},
      {"no rules version named", noRules, kRulesVersion, "the key log names another rules version"},
      {"a line that is no event", *exactLog_ + "500 +NOSUCHKEY\n", kRulesVersion, ""},
      {"far longer than a play", *exactLog_ + std::string(30 * 64 + 17000, '#') + "\n", kRulesVersion,
       "the key log is longer than any play of this content"},
  };
  for (const Case& c : cases) {
    const CheckedPlay play = Check(c.log, c.rules);
    EXPECT_FALSE(play.accepted) << c.what;
    if (c.refusal.empty())
      EXPECT_EQ(play.refusal.rfind("the key log cannot be read: ", 0), 0u) << c.what << ": " << play.refusal;
    else
      EXPECT_EQ(play.refusal, c.refusal) << c.what;
  }
}

TEST_F(CheckFixture, EachPlayOfASessionIsCheckedByItsPlaceInTheLog) {
  // Each later play's log holds the earlier ones: it is bounded by all the rows they played.
  for (int play = 0; play < 3; ++play) {
    const CheckedPlay checked = Check(*sessionLog_, kRulesVersion, play);
    ASSERT_TRUE(checked.accepted) << "play " << play << ": " << checked.refusal;
    EXPECT_EQ(checked.great + checked.good, 30) << "play " << play;
  }
  // 19 KB of comment is past one play's 64 bytes a row plus 16 KiB, within three plays'.
  const std::string padding = "# " + std::string(19000, 'x') + "\n";
  // The bound for one play of 30 rows is 30 * 64 + 16,384 = 18,304 bytes, and for three plays 90 *
  // 64 + 16,384 = 22,144. The same padding therefore passes with play 2 of the session and is
  // refused with a log checked as a single play.
  EXPECT_TRUE(Check(*sessionLog_ + padding, kRulesVersion, 2).accepted);
  EXPECT_EQ(Check(*humanLog_ + padding).refusal, "the key log is longer than any play of this content");
  // Play indexes start at 0, so 3 asks for a fourth play of a session of three. The replay uses up
  // the log without reaching that result, just as index 1 does on a log of one play.
  EXPECT_EQ(Check(*sessionLog_, kRulesVersion, 3).refusal, "replay ends before the result");
  EXPECT_EQ(Check(*humanLog_, kRulesVersion, 1).refusal, "replay ends before the result");
}

TEST_F(CheckFixture, CommentsCountForNothing) {
  const std::string boasting = "# points: 999999 grade: 9\n" + *humanLog_ +
                               "# great=30 pointsEarned=15000\n";
  // The boasted log differs from this one only in its comment lines, before the header and after
  // the end, so equal points and counts show that the score comes from the replay and not from
  // figures written in the log.
  const CheckedPlay plain = Check(*humanLog_);
  const CheckedPlay boasted = Check(boasting);
  ASSERT_TRUE(boasted.accepted) << boasted.refusal;
  EXPECT_EQ(boasted.points, plain.points);
  EXPECT_EQ(boasted.great, plain.great);
}

TEST_F(CheckFixture, AReplayWithoutOutputMakesTheSameCallsAndState) {
  TempDir logs;
  // Indexed by drawing: 0 is the run without output, 1 the run with it.
  std::vector<std::string> traces[2];
  bool black = true;
  for (int drawing = 0; drawing < 2; ++drawing) {
    // Both runs start from no records: the first one's result must not show in the second.
    std::filesystem::remove(scratch_ + "/data/record.rec");
    SimOptions options;
    options.dir = scratch_;
    options.keysText = *humanLog_;
    options.output = drawing == 1;
    options.callsFile = logs / ("calls" + std::to_string(drawing));
    // Notes the play clock, the points and the scene after each frame. Comparing the two lists
    // afterwards also compares their lengths, so a run that ended sooner would show up too.
    options.afterFrame = [&](int frame) {
      traces[drawing].push_back(std::to_string(gameState.play.playClock) + " " +
                                std::to_string(gameState.scoreTally.pointsEarned) + " " +
                                std::to_string(gameState.currentScene));
      (void)frame;
    };
    // Only the run without output takes a capture. Its picture must come out black, which shows
    // that the drawing was really left out and not merely hidden.
    if (drawing == 0) options.captures = {{1200, logs / "frame.png"}};
    ASSERT_TRUE(RunSim(options).ok);
  }
  EXPECT_EQ(traces[0], traces[1]);
  // Compared line by line: a diff of two whole call logs is more than a test can print.
  auto lines = [](const std::string& text) {
    std::vector<std::string> all;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) all.push_back(line);
    return all;
  };
  const std::vector<std::string> off = lines(ReadText(logs / "calls0")), on = lines(ReadText(logs / "calls1"));
  // The sizes are asserted first because the loop below indexes both lists by the length of one.
  ASSERT_EQ(off.size(), on.size());
  for (size_t i = 0; i < off.size(); ++i) ASSERT_EQ(off[i], on[i]) << "call log line " << i + 1;
  // Two empty call logs would compare equal as well, so this makes sure there was something to
  // compare.
  EXPECT_GT(ReadText(logs / "calls1").size(), 10000u);
  int width = 0, height = 0;
  std::vector<uint32_t> pixels;
  ASSERT_TRUE(ReadPng(logs / "frame.png", width, height, pixels));
  // The mask drops the alpha byte, so an opaque black pixel counts as black. One coloured pixel
  // turns the flag false for good.
  for (uint32_t p : pixels) black = black && (p & 0xFFFFFFu) == 0;
  EXPECT_TRUE(black) << "nothing drawn";
  // The lambda is called at once, so that the limits can be changed for this single check while
  // its result stays const. The checker has to reach the same timing and points whether or not the
  // replay draws.
  const CheckedPlay drawn = [&] {
    CheckLimits limits;
    limits.output = true;
    return CheckPlay(scratch_, *facts_, *humanLog_, 0, kRulesVersion, limits);
  }();
  const CheckedPlay plain = Check(*humanLog_);
  EXPECT_EQ(drawn.timingCsv, plain.timingCsv);
  EXPECT_EQ(drawn.points, plain.points);
}

TEST_F(CheckFixture, TheContentDigestIsTheSameForAFolderAndItsCopy) {
  std::string error;
  ContentFacts again;
  ASSERT_TRUE(ReadContentFacts(scratch_, again, error)) << error;
  EXPECT_EQ(again.digest, facts_->digest);
  EXPECT_EQ(facts_->digest.size(), 64u);
  // The rows start at 60 and come 20 frames apart, so the 30th is at 60 + 20 * 29 = 640. The music
  // goes on to 60 + 20 * 30 + 60 = 720. The early SONGEND cases above rest on this gap of 80
  // frames.
  EXPECT_EQ(facts_->lastRowTime[0], 60 + 20 * 29);
  EXPECT_EQ(facts_->musicFrames[0], 60 + 20 * 30 + 60);
  // One byte of one chart changes the content.
  TempDir changed;
  MakeScoreContent(changed.text(), 29);
  ContentFacts other;
  ASSERT_TRUE(ReadContentFacts(changed.text(), other, error)) << error;
  EXPECT_NE(other.digest, facts_->digest);
}

// A library play recorded by the game headless, checked over the scratch folder of the content.
class LibraryCheck : public CheckFixture {
 protected:
  // A static SetUpTestSuite hides the one of the base class, and GoogleTest calls only the one it
  // finds on the test's own class, so the base's must be called by hand. It goes first because the
  // checks here need its scratch folder.
  static void SetUpTestSuite() {
    CheckFixture::SetUpTestSuite();
    library_ = new TempDir;
    MakeScoreContent(*library_ / "game");
    MakeLibrarySong(*library_ / "songs");
    played_ = new RecordedLibraryPlay(RecordLibraryPlay(*library_ / "game", *library_ / "songs"));
  }
  // Undoes the set-up in reverse: this class's own objects first, then the shared ones of the
  // base.
  static void TearDownTestSuite() {
    delete played_;
    delete library_;
    CheckFixture::TearDownTestSuite();
  }
  // The chart is passed apart from the key log, as in a submission, so that a test can pair a log
  // with a chart it was not played on.
  static CheckedPlay CheckLibrary(const SentLibraryChart& chart, const std::string& keyLog) {
    return CheckLibraryPlay(scratch_, chart, keyLog, kRulesVersion, CheckLimits{});
  }
  static TempDir* library_;
  static RecordedLibraryPlay* played_;
};
TempDir* LibraryCheck::library_ = nullptr;
RecordedLibraryPlay* LibraryCheck::played_ = nullptr;

TEST_F(LibraryCheck, ALibraryPlayReplaysOverItsChartAndASilenceOfItsMusicsLength) {
  const SentLibraryChart& chart = played_->made.library;
  ASSERT_TRUE(played_->made.isLibrary);
  EXPECT_EQ(chart.kind, "sm");
  EXPECT_EQ(chart.musicFrames, 12 * 60) << "12 s of Ogg, as the kit decodes it";
  EXPECT_EQ(chart.title, "Ame & <Kaze>");
  // The board's key is derived from the chart itself, so the recorded play has to name the same
  // board that the chart sent with it leads to.
  EXPECT_EQ(played_->made.content, LibraryBoardKey(chart));
  ASSERT_EQ(played_->greats, 16);
  ASSERT_NE(played_->keyLog.find("# chart: "), std::string::npos) << played_->keyLog;
  const CheckedPlay checked = CheckLibrary(chart, played_->keyLog);
  ASSERT_TRUE(checked.accepted) << checked.refusal;
  // A library play has no place among the built-in songs: song is -1, and level carries the
  // chart's position in its file instead of a difficulty.
  EXPECT_EQ(checked.song, -1);
  EXPECT_EQ(checked.level, 1) << "the chart's place in its file";
  EXPECT_EQ(checked.great, 16);
  EXPECT_EQ(checked.good + checked.miss, 0);
  EXPECT_EQ(checked.points, played_->points);
  EXPECT_EQ(checked.possible, 16 * 500);
  EXPECT_EQ(checked.grade, 9);
  EXPECT_EQ(checked.timingCsv.find("song,level,row"), 0u);
  // A second check in the same scratch folder finds it as the first did.
  EXPECT_EQ(CheckLibrary(chart, played_->keyLog).points, checked.points);
}

TEST_F(LibraryCheck, ALibraryPlayWhoseChartOrMusicIsNotTheKeyLogsIsRefused) {
  const SentLibraryChart& chart = played_->made.library;
  const std::string& log = played_->keyLog;
  // Five copies of the recorded chart, each changed in a single field below. With the untouched
  // log, a change to any one of them must be enough for the log to name another chart.
  SentLibraryChart edited = chart, longer = chart, shorter = chart, otherPlace = chart, synced = chart;
  edited.chartFile += "\n// edited\n";
  longer.musicFrames += 60;
  shorter.musicFrames -= 60;
  otherPlace.position = 2;
  synced.syncOffsetMs = 9;
  const int songEnd = SongEndFrame(log);
  ASSERT_GT(songEnd, 0) << log;
  const std::string otherChart = ReplaceLine(log, "# chart: ", "# chart: " + std::string(64, 'e') + "/1/0/0");
  // These two logs name the altered music lengths, so together with the altered charts they pass
  // the comparison of names and are judged by their SONGEND instead.
  const std::string otherLength = ReplaceLine(log, "# chart: ", "# chart: " + LibraryBoardKey(longer));
  const std::string shorterLength = ReplaceLine(log, "# chart: ", "# chart: " + LibraryBoardKey(shorter));
  const std::string beforeLastRow =
      ReplaceLine(log, std::to_string(songEnd) + " SONGEND", std::to_string(songEnd - 300) + " SONGEND");
  const std::string noEnd = ReplaceLine(log, std::to_string(songEnd) + " SONGEND", "");
  // The chart is held by reference to the locals above, which outlive the table. The last log is
  // padded by 16 * 64 + 17000 = 18,024 bytes, more than the 17,408 that 64 bytes a row plus 16 KiB
  // give for 16 rows.
  struct Case {
    const char* what;
    const SentLibraryChart& chart;
    std::string log;
    std::string refusal;  // empty: accepted
  } cases[] = {
      {"the chart file changed", edited, log, "the key log names another chart than the one sent"},
      {"the key log names another chart", chart, otherChart, "the key log names another chart than the one sent"},
      {"the key log names another music length", chart, otherLength, "the key log names another chart than the one sent"},
      {"another chart of the file", otherPlace, log, "the key log names another chart than the one sent"},
      {"another SyncOffset", synced, log, "the key log names another chart than the one sent"},
      {"another music length sent", longer, log, "the key log names another chart than the one sent"},
      // A key log and a length that agree, and a SONGEND that does not.
      {"the music a second longer", longer, otherLength, "the music ends early"},
      {"the music a second shorter", shorter, shorterLength, "the music is shorter than the key log's play"},
      {"a SONGEND before the last row", chart, beforeLastRow, "the music ends before the chart's last row"},
      {"no SONGEND", chart, noEnd, "replay ends before the result"},
      {"cut short", chart, CutAfterFrame(log, songEnd - 100), "replay ends before the result"},
      {"a comment boasting", chart, "# points: 99999\n" + log, ""},
      {"far longer than its play", chart, log + std::string(16 * 64 + 17000, '#') + "\n",
       "the key log is longer than its play"},
  };
  for (const Case& c : cases) {
    const CheckedPlay play = CheckLibrary(c.chart, c.log);
    // An empty refusal means accepted in this table, so acceptance and message are both checked
    // for every case.
    EXPECT_EQ(play.accepted, c.refusal.empty()) << c.what << ": " << play.refusal;
    EXPECT_EQ(play.refusal, c.refusal) << c.what;
  }
}

// A play as the game judged it on its result screen, or a replay of it.
struct Judged {
  // The grade starts at -1, so a Judged that was never filled in differs from one taken off a
  // result with a grade of 0 or more.
  int great = 0, good = 0, miss = 0, points = 0, grade = -1;
  bool operator==(const Judged& o) const {
    return great == o.great && good == o.good && miss == o.miss && points == o.points && grade == o.grade;
  }
};
// GoogleTest prints values through this operator when a comparison fails, for example "30/0/0
// 15000 grade 9" instead of raw bytes.
std::ostream& operator<<(std::ostream& out, const Judged& j) {
  return out << j.great << "/" << j.good << "/" << j.miss << " " << j.points << " grade " << j.grade;
}
Judged JudgedNow() {
  Judged j;
  const PlayTiming& timing = gameState.play.timing;
  // Counts from the recorded hits, since this is read on the result screen, when the play's own
  // counters may already be back at rest. Whatever is neither Great nor Good is counted as a miss.
  // The conditional picks one of the three counters itself, and the increment applies to that one.
  for (int i = 0; i < timing.count; ++i) {
    const int32_t judgement = timing.hits[i].judgement;
    ++(judgement == JudgementGreat ? j.great : judgement == JudgementGood ? j.good : j.miss);
  }
  j.points = gameState.scoreTally.pointsEarned;
  j.grade = gameState.result.playGrade;
  return j;
}

// Built-in plays of a session with the player's library open: the song select's wheel holds
// the library's pack after the five songs, so the session's log turns a wheel the server has
// not, and each play is handed over with a log of its own.
class OwnLogCheck : public CheckFixture {
 protected:
  // What the recorder's callback received for one play, next to the result that was on the screen
  // at that time.
  struct Handed {
    std::string keyLog;
    int playIndex;
    Judged judged;  // as the session's result screen showed it
  };
  static void SetUpTestSuite() {
    CheckFixture::SetUpTestSuite();
    folder_ = new TempDir;
    MakeScoreContent(*folder_ / "game");
    MakeLibrarySong(*folder_ / "songs");
    handed_ = new std::vector<Handed>(PlaySession());
  }
  static void TearDownTestSuite() {
    delete handed_;
    delete folder_;
    CheckFixture::TearDownTestSuite();
  }
  // The title left, the wheel turned down seven rows (past the pack, round to song 1: song 2 on
  // a wheel of the five songs alone), song 1 played on level 1 by the autoplay, its result
  // left; then the song again, every third row missed.
  static std::vector<Handed> PlaySession() {
    std::vector<Handed> handed;
    ScopedWorkingDirectory in(folder_->path() / "game");
    OpenShelf({std::filesystem::path(*folder_ / "songs")}, std::filesystem::path(*folder_ / "game/data"));
    while (UpdateShelf().scanning) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    const int enter = ScanCodeOfKeyName("ENTER"), down = ScanCodeOfKeyName("DOWN");
    std::vector<std::pair<int, int>> presses = {{90, enter}};
    // The DOWN presses begin at frames 110, 130 and so on to 230. Each is held for three frames
    // and released long before the next, so that it counts as a press of its own.
    for (int k = 0; k < 7; ++k) presses.push_back({110 + 20 * k, down});
    presses.push_back({270, enter});
    presses.push_back({290, enter});
    // Declared before the recorder because the callback captures it by reference. It holds the
    // latest result seen, and the callback stores a copy of it with the play's log.
    Judged shown;
    std::string error;
    UseHeadlessHost();
    ResetAutoplay();
    const std::unique_ptr<Host> recorder = StartSessionRecorder(
        CurrentHost(), *folder_ / "session.keys", PlaySettingsWords(Settings{}),
        [&](const std::string& keyLog, int playIndex) { handed.push_back({keyLog, playIndex, shown}); }, error);
    EXPECT_TRUE(recorder) << error;
    int resultSeen = -1;
    HeadlessHooks hooks;
    hooks.beginFrame = [&](int frame) {
      ReleaseAllHeadlessKeys();
      for (const auto& [at, code] : presses)
        if (frame >= at && frame < at + 3) SetHeadlessKey(code, true);
      if (gameState.currentScene == ScenePlay) {
        // No play has been handed over during the first one, so it is played in full. In the
        // second, no key is held while the row to be judged is number 0, 3, 6 and so on, which
        // makes its result differ from the first.
        const bool missed = !handed.empty() && gameState.play.judgeCursor % 3 == 0;
        HoldGameKeys(missed ? 0 : AutoplayKeys());
      }
      if (resultSeen >= 0 && frame >= resultSeen + 340 && frame < resultSeen + 343) SetHeadlessKey(enter, true);
    };
    hooks.presented = [&](int frame, const uint32_t*) {
      if (gameState.currentScene == SceneResult) {
        if (resultSeen < 0) resultSeen = frame;
        shown = JudgedNow();
      }
      // Goes on only when a result has been seen, the ENTER that leaves it is over (frames 340 to
      // 342 after it came) and the song select is back.
      if (resultSeen < 0 || frame <= resultSeen + 350 || gameState.currentScene != SceneSelect) return;
      if (handed.size() == 2) return RequestHeadlessQuit();
      // Forgetting the first result lets the same steps serve the second play. The new presses are
      // set relative to the current frame, and they need no DOWN because the wheel still stands on
      // the song just played.
      resultSeen = -1;
      presses.push_back({frame + 30, enter});
      presses.push_back({frame + 50, enter});
    };
    SetHeadlessHooks(hooks);
    SetHeadlessFrameLimit(20000);
    if (recorder) SelectHost(recorder.get());
    RunGame();
    // Hooks and recorder refer to locals of this function, so the hooks are cleared and the plain
    // headless host is selected again before those go out of scope.
    SetHeadlessHooks({});
    UseHeadlessHost();
    CloseShelf();
    return handed;
  }
  static TempDir* folder_;
  static std::vector<Handed>* handed_;
};
TempDir* OwnLogCheck::folder_ = nullptr;
std::vector<OwnLogCheck::Handed>* OwnLogCheck::handed_ = nullptr;

TEST_F(OwnLogCheck, EachBuiltInPlayReplaysAloneAndIsCheckedToTheSessionsResult) {
  ASSERT_EQ(handed_->size(), 2u);
  // Replayed without the library's pack, the session's seven steps end on song 2 although song 1
  // was played. This is the difference that a log for each play avoids.
  EXPECT_EQ(Check(ReadText(std::filesystem::path(*folder_ / "session.keys"))).song, 2)
      << "the session's whole log turns a wheel of five songs alone";
  EXPECT_LT(handed_->at(1).judged.points, handed_->at(0).judged.points) << "the second play's missed rows";
  for (const Handed& play : *handed_) {
    SCOPED_TRACE(play.keyLog.substr(0, 400));
    // Although the plays were the first and second of the session, each log holds just one, so the
    // index is 0 both times.
    EXPECT_EQ(play.playIndex, 0);
    ASSERT_NE(play.keyLog.find("\n# chart: built-in 1 1\n# carried: "), std::string::npos);
    ASSERT_NE(play.keyLog.find(" SONGEND\n"), std::string::npos) << "it ends as its play's result comes";
    // lumaroc-sim, with no songs folder, from the play's first frame.
    std::filesystem::remove(scratch_ + "/data/record.rec");
    Judged replayed;
    SimOptions options;
    options.dir = scratch_;
    options.keysText = play.keyLog;
    options.output = false;
    options.afterFrame = [&](int) {
      // Overwritten on each result frame, so the last one counts, just as the session kept the
      // last result it had shown.
      if (gameState.currentScene == SceneResult) replayed = JudgedNow();
    };
    const SimResult run = RunSim(options);
    ASSERT_TRUE(run.ok) << run.error;
    ASSERT_EQ(run.plays.size(), 1u);
    EXPECT_EQ(run.plays[0].song, 1);
    EXPECT_EQ(run.plays[0].level, 1);
    EXPECT_EQ(replayed, play.judged);
    // The same log now goes through the checker, so three results have to agree: the session's
    // screen, the bare replay and the server's check.
    const CheckedPlay checked = Check(play.keyLog);
    ASSERT_TRUE(checked.accepted) << checked.refusal;
    EXPECT_EQ(checked.song, 1);
    EXPECT_EQ(checked.level, 1);
    // The outer parentheses keep the commas inside the braces from being taken as separators of
    // the macro's arguments.
    EXPECT_EQ((Judged{checked.great, checked.good, checked.miss, checked.points, checked.grade}), play.judged);
  }
  // The second play carries state the first one left: the frame pacing, the wheel's last
  // direction, the play keys' press record.
  CarriedState first, second;
  bool named = false;
  std::string error;
  ASSERT_TRUE(ReadCarriedState(handed_->at(0).keyLog, &first, &named, &error)) << error;
  ASSERT_TRUE(ReadCarriedState(handed_->at(1).keyLog, &second, &named, &error)) << error;
  EXPECT_GT(second.clock, first.clock);
  EXPECT_NE(second.pacing.frameIndex, first.pacing.frameIndex);
  EXPECT_NE(second.pressedDirection, first.pressedDirection);
  EXPECT_NE(second.playKeys.armed[0], first.playKeys.armed[0]);
}

TEST_F(OwnLogCheck, AnOwnLogIsCheckedAsOnePlayOfBuiltInContent) {
  ASSERT_FALSE(handed_->empty());
  const std::string& log = handed_->at(0).keyLog;
  const int songEnd = SongEndFrame(log);
  ASSERT_GT(songEnd, 0) << log;
  // The refusal is compared as a beginning, so the unreadable-log cases need not spell out the
  // detail that follows the colon. An empty one marks the single case that is accepted.
  struct Case {
    const char* what;
    std::string log;
    int play;
    std::string refusal;
  } cases[] = {
      {"a later play of it", log, 1, "a play's own key log holds one play"},
      {"a library chart named", ReplaceLine(log, "# chart: ", "# chart: " + std::string(64, 'e') + "/1/0/0"), 0,
       "the key log names a library chart"},
      {"no SONGEND", ReplaceLine(log, std::to_string(songEnd) + " SONGEND", ""), 0, "replay ends before the result"},
      {"cut short", CutAfterFrame(log, songEnd - 400), 0, "replay ends before the result"},
      {"an early SONGEND", ReplaceLine(log, std::to_string(songEnd) + " SONGEND", std::to_string(songEnd - 50) + " SONGEND"),
       0, "the music ends early"},
      {"another song named", ReplaceLine(log, "# chart: ", "# chart: built-in 2 1"), 0, ""},
      {"a song past the five", ReplaceLine(log, "# chart: ", "# chart: built-in 5 1"), 0, "the key log cannot be read: "},
      {"a level past the two", ReplaceLine(log, "# chart: ", "# chart: built-in 1 3"), 0, "the key log cannot be read: "},
      {"no level", ReplaceLine(log, "# chart: ", "# chart: built-in 1"), 0, "the key log cannot be read: "},
  };
  for (const Case& c : cases) {
    const CheckedPlay play = Check(c.log, kRulesVersion, c.play);
    // A play's own log takes its song from the chart line and not from turns of the wheel, so
    // renaming it moves the same presses to song 2. They are accepted there, and the checked play
    // must report the song that was named.
    if (c.refusal.empty()) {
      // The named song is the one played: the same presses on song 2's rows.
      EXPECT_TRUE(play.accepted) << c.what << ": " << play.refusal;
      EXPECT_EQ(play.song, 2) << c.what;
      continue;
    }
    EXPECT_FALSE(play.accepted) << c.what;
    EXPECT_EQ(play.refusal.substr(0, c.refusal.size()), c.refusal) << c.what << ": " << play.refusal;
  }
}

TEST(SubmissionTest, EveryFieldIsReadOrRefusedByName) {
  ASSERT_GE(sodium_init(), 0);
  PlayerKey key;
  // The reader does not replay anything, so a made-up content digest and a log of two lines are
  // enough for a valid submission.
  const Submission good = SignedPlay(key, "Ayumi", std::string(64, 'a'), "# rules: 1\n0 +ENTER\n");
  Submission read;
  std::string reason;
  ASSERT_TRUE(ReadSubmission(SubmissionJson(good), read, reason)) << reason;
  EXPECT_EQ(read.player, "Ayumi");
  EXPECT_EQ(read.keyLog, good.keyLog);
  EXPECT_TRUE(SignatureHolds(read));

  // Swaps one field's value in the good submission's JSON for raw JSON text, so a string value has
  // to bring its own quotes. The value starts after the name, its two quotes and the colon: 6 + 3
  // = 9 characters on for "player". A string ends at its closing quote, a number before the next
  // comma or brace.
  auto with = [&](const std::string& field, const std::string& value) {
    std::string json = SubmissionJson(good);
    const size_t at = json.find("\"" + field + "\":");
    const size_t valueStart = at + field.size() + 3;
    size_t valueEnd = json[valueStart] == '"' ? json.find('"', valueStart + 1) + 1 : json.find_first_of(",}", valueStart);
    return json.substr(0, valueStart) + value + json.substr(valueEnd);
  };
  const struct {
    std::string body;
    const char* reason;
  } refused[] = {
      {"", "the body is not a JSON object"},
      {"[1,2]", "the body is not a JSON object"},
      {"{\"player\":\"x\"", "the body is not a JSON object"},
      {with("player", "5"), "'player' is not a string"},
      {with("player", "\"\""), "'player' is not a name of 1 to 32 printable characters"},
      {with("player", "\"" + std::string(10000, 'x') + "\""), "'player' is not a name of 1 to 32 printable characters"},
      {with("player", "\"a\\u0007b\""), "'player' is not a name of 1 to 32 printable characters"},
      {with("player", "\" lead\""), "'player' is not a name of 1 to 32 printable characters"},
      {with("rules", "\"1\""), "'rules' is not a whole number"},
      {with("rules", "0"), "'rules' is not from 1 to 1000000"},
      {with("play", "1.5"), "'play' is not a whole number"},
      {with("key", "\"00\""), "'key' is not 64 lower-case hex digits"},
      {with("content", "\"" + std::string(64, 'G') + "\""), "'content' is not 64 lower-case hex digits"},
      {with("version", "\"1.0; DROP TABLE plays\""), "'version' is not a version number"},
      {with("keylog", "\"a\\u0000b\""), "'keylog' holds a zero byte"},
      {with("signature", "null"), "'signature' is not a string"},
  };
  for (const auto& c : refused) {
    Submission s;
    std::string why;
    // Bodies are cut to 80 characters in the message, since one of them holds a name of 10,000.
    EXPECT_FALSE(ReadSubmission(c.body, s, why)) << c.body.substr(0, 80);
    EXPECT_EQ(why, c.reason) << c.body.substr(0, 80);
  }
}

TEST(SubmissionTest, ALibraryPlaysChartIsReadOrRefusedByNameAndSigned) {
  ASSERT_GE(sodium_init(), 0);
  PlayerKey key;
  Submission good;
  good.player = "Ayumi";
  good.gameVersion = "1.0.0";
  good.rules = kRulesVersion;
  good.isLibrary = true;
  // The explicit length keeps the zero byte inside the chart file, where a plain C string would
  // end: 13 characters and the literal's closing zero make 14. With bytes that are not valid UTF-8
  // as well, this file could not travel as ordinary JSON text.
  good.library = {"sm", std::string("#TITLE:\x82\xa0;\n\0x", 14), 2, 9, 720, "雨 & <Kaze>", "Tester"};
  // The content key is worked out from the finished chart and set before signing, because the
  // signature covers it.
  good.content = LibraryBoardKey(good.library);
  good.keyLog = "# chart: x\n0 +ENTER\n";
  SignSubmission(good, key.secret);
  Submission read;
  std::string reason;
  ASSERT_TRUE(ReadSubmission(SubmissionJson(good), read, reason)) << reason;
  EXPECT_TRUE(read.isLibrary);
  EXPECT_EQ(read.library.chartFile, good.library.chartFile) << "any bytes, through Base64";
  EXPECT_EQ(read.library.title, good.library.title);
  EXPECT_EQ(read.content, good.content);
  // The first 64 characters are the hex digest; behind it come the position, the SyncOffset and
  // the music's length in frames.
  EXPECT_EQ(read.content.substr(64), "/2/9/720");
  EXPECT_TRUE(SignatureHolds(read));

  const std::string json = SubmissionJson(good);
  auto with = [&](const std::string& field, const std::string& value) {
    // The search starts at the library object, so a field of the same name before it cannot be hit
    // by mistake.
    const size_t at = json.find("\"" + field + "\":", json.find("\"library\":"));
    const size_t valueStart = at + field.size() + 3;
    const size_t valueEnd = json[valueStart] == '"' ? json.find('"', valueStart + 1) + 1 : json.find_first_of(",}", valueStart);
    return json.substr(0, valueStart) + value + json.substr(valueEnd);
  };
  // One byte over the limit of 262,144. The table turns its size into a Base64 length: (262,145 +
  // 2) / 3 * 4 = 349,528 characters, which decode to 262,146 bytes, so the text is valid Base64
  // and only its size is refused.
  const std::string tooLarge(kMaxSentChartFileBytes + 1, 'x');
  nlohmann::json object = nlohmann::json::parse(json);
  // The helper above replaces plain strings and numbers only, so the object as a whole is
  // exchanged through the JSON library.
  object["library"] = 7;
  const std::string notAnObject = object.dump();
  const struct {
    std::string body;
    const char* reason;
  } refused[] = {
      {notAnObject, "'library' is not an object"},
      {with("kind", "\"lumaroc\""), "'kind' is neither sm nor ssc"},
      {with("chart", "\"not base64!\""), "'chart' is not the Base64 of 1 to 262144 bytes"},
      {with("chart", "\"\""), "'chart' is not the Base64 of 1 to 262144 bytes"},
      {with("chart", "\"" + std::string((tooLarge.size() + 2) / 3 * 4, 'A') + "\""),
       "'chart' is not the Base64 of 1 to 262144 bytes"},
      {with("position", "0"), "'position' is not from 1 to 9999"},
      {with("sync", "5"), "'sync' is neither 0 (NULL) nor 9 (ITG)"},
      {with("music", "0"), "'music' is not from 1 to 54000"},
      {with("title", "\"\""), "'title' or 'artist' is not up to 200 printable characters"},
      {with("artist", "\"a\\nb\""), "'title' or 'artist' is not up to 200 printable characters"},
  };
  for (const auto& c : refused) {
    Submission s;
    std::string why;
    EXPECT_FALSE(ReadSubmission(c.body, s, why)) << c.body.substr(0, 120);
    EXPECT_EQ(why, c.reason) << c.body.substr(0, 120);
  }

  // The signature covers everything that names the board, and the song's names.
  const auto changed = [&](const std::function<void(SentLibraryChart&)>& change) {
    Submission s = good;
    change(s.library);
    s.content = LibraryBoardKey(s.library);
    return SignatureHolds(s);
  };
  EXPECT_FALSE(changed([](SentLibraryChart& c) { c.chartFile += " "; })) << "the chart file";
  EXPECT_FALSE(changed([](SentLibraryChart& c) { c.position = 1; })) << "the chart's place";
  EXPECT_FALSE(changed([](SentLibraryChart& c) { c.syncOffsetMs = 0; })) << "the SyncOffset";
  EXPECT_FALSE(changed([](SentLibraryChart& c) { c.musicFrames = 721; })) << "the music's length";
  EXPECT_FALSE(changed([](SentLibraryChart& c) { c.kind = "ssc"; })) << "how the file is read";
  EXPECT_FALSE(changed([](SentLibraryChart& c) { c.title = "Ame"; })) << "the title";
  // If the signed text simply put the fields one after another on lines, a title holding a line
  // break and an artist line could read the same as two separate fields. The signature must tell
  // them apart.
  EXPECT_FALSE(changed([](SentLibraryChart& c) {
    c.title += "\nartist 6";
    c.artist = "";
  })) << "a title posing as the artist";
  // The unchanged copy still holds, so the failures above come from the changes and not from the
  // way the copy is made.
  EXPECT_TRUE(changed([](SentLibraryChart&) {}));
}

TEST(SubmissionTest, TheSignatureCoversEveryField) {
  ASSERT_GE(sodium_init(), 0);
  PlayerKey key, other;
  const Submission signedPlay = SignedPlay(key, "Ayumi", std::string(64, 'a'), "# rules: 1\n100 +UP\n");
  EXPECT_TRUE(SignatureHolds(signedPlay));
  // Each alteration starts again from the signed play, so a failing signature is due to that one
  // field.
  Submission s = signedPlay;
  s.keyLog = "# rules: 1\n101 +UP\n";
  EXPECT_FALSE(SignatureHolds(s)) << "a press moved";
  s = signedPlay;
  s.player = "Ayumi2";
  EXPECT_FALSE(SignatureHolds(s)) << "another name";
  s = signedPlay;
  s.play = 1;
  EXPECT_FALSE(SignatureHolds(s)) << "another play of the log";
  s = SignedPlay(other, "Ayumi", std::string(64, 'a'), "# rules: 1\n100 +UP\n");
  // Both plays have the same name, content and log and differ only in the key that signed them.
  EXPECT_NE(SubmissionDigest(s), SubmissionDigest(signedPlay)) << "the key is part of the digest";
  // Signing the same fields again with the same key must give the same digest, so it depends on
  // nothing that varies from one signing to the next.
  EXPECT_EQ(SubmissionDigest(signedPlay), SubmissionDigest(SignedPlay(key, "Ayumi", std::string(64, 'a'), "# rules: 1\n100 +UP\n")));
}

}  // namespace
