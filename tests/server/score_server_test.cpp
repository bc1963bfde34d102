// The whole score server: a real PostgreSQL, the front end and two workers started by
// scripts/score-server.sh on loopback, sent plays that the game recorded, honest and hostile,
// then its faults: a worker killed mid-check and the database restarted under load.
#include <gtest/gtest.h>
#include <httplib.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>
#include <sodium.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <algorithm>
#include <map>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "content_facts.h"
#include "database.h"
#include "core/rules_version.h"
#include "score_fixture.h"
#include "score_server_process.h"
#include "submission.h"
#include "test_support.h"

namespace {

using nlohmann::json;

// The server of the whole program: started once, stopped at the end.
struct ScoreServer {
  // It is declared before process, so on destruction it outlives it: members are destroyed in
  // reverse order, and the server reads its content from this folder.
  TempDir content;
  ScoreServerProcess process;
  // folder, url and database are copied from process at the end of Start and stay empty if it
  // fails earlier. digest comes from the content folder itself and names that content in
  // submissions and in the /board/ paths.
  std::string folder, url, database, digest;
  std::map<std::string, std::string> env;
  // Both are recorded from the same folder and differ only in the last argument of
  // RecordAutoplaySession. The tests build their altered logs from copies of humanLog, so the
  // strings here must stay as recorded.
  std::string exactLog, humanLog;
  TempDir library;
  RecordedLibraryPlay libraryPlay;  // a play of a library chart, recorded as the game does

  // The steps build on each other: sodium first, then the content, then its digest and recordings,
  // then the server over that folder. An ASSERT returns from this function only; as it runs in an
  // environment's SetUp, googletest then skips the tests.
  void Start() {
    // sodium_init gives 0 the first time, 1 when it was already done and -1 on failure, so 1 must
    // pass too. It has to come before keys are made or plays are signed.
    ASSERT_GE(sodium_init(), 0);
    MakeScoreContent(content.text());
    ContentFacts facts;
    std::string error;
    ASSERT_TRUE(ReadContentFacts(content.text(), facts, error)) << error;
    digest = facts.digest;
    exactLog = RecordAutoplaySession(content.text(), 0, 1, false);
    humanLog = RecordAutoplaySession(content.text(), 0, 1, true);
    // The library play gets a game folder and a songs folder of its own, apart from the content
    // the server is started with.
    MakeScoreContent(library / "game");
    MakeLibrarySong(library / "songs");
    libraryPlay = RecordLibraryPlay(library / "game", library / "songs");
    // The short lease lets a play whose worker died be taken again well inside the 30 seconds
    // Checked waits. The raised limit is needed because a load client may send up to 400 plays
    // with one key.
    ASSERT_TRUE(process.Start(LUMAROC_SOURCE_DIR "/scripts/score-server.sh", LUMAROC_SERVER_PROGRAM,
                              content.text(),
                              {"lease_seconds = 2", "submissions_per_minute_per_key = 1000"}));
    folder = process.folder;
    env = process.env;
    url = process.url;
    database = process.database;
    ASSERT_EQ(url.rfind("http://127.0.0.1:", 0), 0u) << url;
  }
  void Stop() { process.Stop(); }
  // The query stands in double quotes on a shell command line, so it may hold single quotes but no
  // double quotes, dollar signs or backquotes. -At prints bare values without header or padding,
  // and 2>&1 puts an error of psql into the result, where a failed comparison shows it.
  std::string Sql(const std::string& query) const {
    return CommandOutput("psql '" + database + "' -Atc \"" + query + "\" 2>&1");
  }
};
// One server and one database serve all the tests, and what a test stores stays for the next. A
// name belongs to the key that first used it, so a test that stores plays under a new key needs
// names no other test stores.
ScoreServer* server = nullptr;

class ServerEnvironment : public ::testing::Environment {
 public:
  void SetUp() override {
    server = new ScoreServer;
    // server is set before Start runs, so TearDown has an object to stop even when Start gave up
    // halfway.
    server->Start();
  }
  void TearDown() override {
    server->Stop();
    delete server;
  }
};
// Initialising a namespace variable registers the environment before main runs the tests.
// googletest takes ownership of the object, so nothing here deletes it.
const auto* const environment = ::testing::AddGlobalTestEnvironment(new ServerEnvironment);

// Each call makes a new client, so the load test's threads share no connection and one broken by
// the restart is not used again. A read may wait 20 seconds before it counts as failed.
httplib::Client Client() {
  httplib::Client client(server->url);
  client.set_read_timeout(20, 0);
  return client;
}

struct Answer {
  // 0 means that no HTTP answer came at all, as when the connection was refused or timed out.
  int status = 0;
  json body;
};

Answer Post(const std::string& body) {
  httplib::Client client = Client();
  const auto result = client.Post("/api/plays", body, "application/json");
  Answer a;
  if (!result) return a;
  a.status = result->status;
  // With exceptions off, a body that is not JSON becomes a discarded value instead of a throw, so
  // a caller that cares checks is_object first.
  a.body = json::parse(result->body, nullptr, false);
  return a;
}

// It sends the submission as it stands and signs nothing. A field changed after SignedPlay
// therefore travels with the old signature, which is how the tests forge one.
Answer Send(const Submission& s) { return Post(SubmissionJson(s)); }

// The play's state once a worker has checked it (or after half a minute).
json Checked(long long id) {
  httplib::Client client = Client();
  json state;
  // 600 looks 50 ms apart make 30 seconds, plus the time of the requests. A failed request or
  // another status than 200 is just tried again.
  for (int i = 0; i < 600; ++i) {
    const auto result = client.Get("/api/plays/" + std::to_string(id));
    if (result && result->status == 200) {
      state = json::parse(result->body, nullptr, false);
      // "board" and "refused" are the two final states; with another one the play is still waiting
      // or being checked.
      if (state["state"] == "board" || state["state"] == "refused") return state;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  // After the timeout the last state read is returned, so the caller's expectation fails and can
  // print where the play was stuck. It is a null value if no look succeeded.
  return state;
}

std::string Page(const std::string& path) {
  httplib::Client client = Client();
  const auto result = client.Get(path);
  // A failed request and a status other than 200 both give "", so a test can expect "" for a page
  // that must not exist.
  return result && result->status == 200 ? result->body : "";
}

// The key log with the first press of `key` after frame 800 moved `frames` later.
std::string MovePress(const std::string& log, const std::string& key, int frames) {
  std::istringstream lines(log);
  std::string out, line;
  bool moved = false;
  while (std::getline(lines, line)) {
    // An event line is a frame number, a space and the event. A comment line such as "# points: 5"
    // has "points: 5" after its first space, so it never matches a press.
    const size_t space = line.find(' ');
    if (!moved && space != std::string::npos && line.substr(space + 1) == "+" + key &&
        std::atoi(line.c_str()) > 800) {
      // With frames 40, "812 +UP" becomes "852 +UP". The line keeps its place and the release is
      // not moved, so lines after it may now carry smaller frame numbers. If no press matches, the
      // log comes back unchanged.
      line = std::to_string(std::atoi(line.c_str()) + frames) + " +" + key;
      moved = true;
    }
    out += line + "\n";
  }
  return out;
}

TEST(ScoreServerTest, HonestPlaysEnterTheBoardWithTheirReplaysCounts) {
  PlayerKey ayumi, bot;
  // The human play is sent and answered before the exact one. That order decides the tie below, so
  // the two sends cannot be swapped.
  const Answer human = Send(SignedPlay(ayumi, "Ayumi", server->digest, server->humanLog));
  // 202 says only that the play was accepted for checking; whether it enters the board is known
  // once Checked returns.
  ASSERT_EQ(human.status, 202) << human.body.dump();
  const Answer exact = Send(SignedPlay(bot, "Autobot", server->digest, server->exactLog));
  ASSERT_EQ(exact.status, 202) << exact.body.dump();
  const json humanState = Checked(human.body["id"]);
  const json exactState = Checked(exact.body["id"]);
  EXPECT_EQ(humanState["state"], "board") << humanState.dump();
  EXPECT_EQ(exactState["state"], "board") << exactState.dump();
  // A frame late is still Great: the two tie, and the earlier play ranks first.
  EXPECT_EQ(humanState["rank"], 1);
  EXPECT_EQ(exactState["rank"], 2);

  const std::string board = Page("/board/" + server->digest + "/0/1");
  EXPECT_NE(board.find("Ayumi"), std::string::npos) << board;
  EXPECT_NE(board.find("Autobot</a> <span class=\"exact\">exact</span>"), std::string::npos) << board;
  // Each Great is worth 500 points here: 30 rows x 500 = 15,000.
  EXPECT_NE(board.find("15,000"), std::string::npos) << "30 Greats, as the replay counted them";
  const std::string play = Page("/play/" + exact.body["id"].dump());
  EXPECT_NE(play.find("30 Great, 0 Good, 0 Miss"), std::string::npos) << play;
  // The key log must come back byte for byte, so that anyone can replay what the board counted.
  EXPECT_EQ(Page("/play/" + exact.body["id"].dump() + "/keys.txt"), server->exactLog);
  const std::string graph = Page("/play/" + exact.body["id"].dump() + "/timing.png");
  // A PNG file begins with the byte 0x89 and the letters PNG. The hex escape ends before the P,
  // which is no hex digit.
  EXPECT_EQ(graph.substr(0, 4), "\x89PNG");
  EXPECT_NE(Page("/player/Ayumi").find("/play/" + human.body["id"].dump()), std::string::npos);
}

TEST(ScoreServerTest, HostilePlaysAreScoredByTheirOwnReplayOrRefused) {
  PlayerKey mika, thief;
  const Submission honest = SignedPlay(mika, "Mika", server->digest, server->humanLog);
  Submission moved = honest;  // a press moved after signing
  // The signature copied from honest stays, so it no longer fits the changed log.
  moved.keyLog = MovePress(honest.keyLog, "UP", 40);
  // The same moved log under a good signature: nothing is wrong with the submission itself, and
  // only the replay can show that the press came too late.
  const Submission resigned = SignedPlay(mika, "Mika", server->digest, moved.keyLog);
  const Submission boasting =
      SignedPlay(mika, "Mika", server->digest, server->humanLog + "# points: 9999999 grade 9\n");
  const Submission stolenName = SignedPlay(thief, "Mika", server->digest, server->humanLog);
  const Submission unknownContent = SignedPlay(mika, "Mika", std::string(64, '0'), server->humanLog);
  Submission unknownRules = honest;
  // It is signed again after the change, so that the signature fits and the rules version is the
  // only thing to object to.
  unknownRules.rules = kRulesVersion + 1;
  SignSubmission(unknownRules, mika.secret);
  std::string earlyLog = server->humanLog;
  // The leading space keeps the match on the event of a line. lineStart is the character after the
  // newline before it; if there were none, npos + 1 wraps to 0, the start of the log.
  const size_t songEnd = earlyLog.find(" SONGEND");
  const size_t lineStart = earlyLog.rfind('\n', songEnd) + 1;
  // Only the frame number is replaced: "2400 SONGEND" would become "2280 SONGEND", 120 frames
  // earlier.
  earlyLog.replace(lineStart, songEnd - lineStart,
                   std::to_string(std::atoi(earlyLog.c_str() + lineStart) - 120));
  const Submission early = SignedPlay(mika, "Mika", server->digest, earlyLog);
  // lineStart was found in earlyLog but fits humanLog too, because the text before that line is
  // the same in both. The log thus ends just before its SONGEND line.
  const Submission cut = SignedPlay(mika, "Mika", server->digest, server->humanLog.substr(0, lineStart));

  // The honest play has to go first. It ties the name Mika to mika's key, which the stolen name
  // case needs, and its points are the measure for the cases that reach the board.
  const Answer first = Send(honest);
  ASSERT_EQ(first.status, 202) << first.body.dump();
  const json honestState = Checked(first.body["id"]);
  ASSERT_EQ(honestState["state"], "board");
  const Answer again = Send(honest);
  // A repeated submission is answered 200 with the id of the stored play, where a new one gets
  // 202.
  EXPECT_EQ(again.status, 200) << "sent twice";
  EXPECT_EQ(again.body["id"], first.body["id"]) << "stored once";
  EXPECT_EQ(again.body["duplicate"], true);

  const struct {
    const char* what;
    Submission submission;
    int status;          // the front end's answer
    const char* answer;  // its reason, or the worker's refusal after a 202; "" for the board
  } cases[] = {
      {"a press moved after signing", moved, 403, "signature does not match"},
      {"the same change signed again", resigned, 202, ""},
      {"points raised in a comment", boasting, 202, ""},
      {"another key for a name taken", stolenName, 403, "the name belongs to another key"},
      {"unknown content", unknownContent, 422, "content unknown"},
      {"an unknown rules version", unknownRules, 422, "rules version 2 is unknown"},
      {"an early SONGEND", early, 202, "the music ends before the chart's last row"},
      {"cut short", cut, 202, "replay ends before the result"},
  };
  // A case ends in one of three ways: the front end refuses it at once with its reason, a worker
  // refuses it after a 202, or it reaches the board and its points are compared with the honest
  // play's.
  for (const auto& c : cases) {
    const Answer a = Send(c.submission);
    ASSERT_EQ(a.status, c.status) << c.what << ": " << a.body.dump();
    if (c.status != 202) {
      EXPECT_EQ(a.body["error"], c.answer) << c.what;
      continue;
    }
    const long long id = a.body["id"];
    const json state = Checked(id);
    if (*c.answer) {
      EXPECT_EQ(state["state"], "refused") << c.what;
      EXPECT_EQ(state["refusal"], c.answer) << c.what;
      continue;
    }
    EXPECT_EQ(state["state"], "board") << c.what << ": " << state.dump();
    const std::string points = server->Sql("SELECT points FROM plays WHERE id = " + std::to_string(id));
    const std::string honestPoints =
        server->Sql("SELECT points FROM plays WHERE id = " + first.body["id"].dump());
    // This is the only case on the board whose presses differ from the honest play's, so its
    // points must be lower. The raised claim in a comment must leave them equal. The conversion to
    // std::string compares the text, not the pointers.
    if (std::string(c.what) == "the same change signed again")
      EXPECT_LT(std::atoi(points.c_str()), std::atoi(honestPoints.c_str())) << "a Miss where the press was";
    else
      EXPECT_EQ(points, honestPoints) << c.what;
  }
}

TEST(ScoreServerTest, ALibraryPlayEntersItsChartsBoardAndHostileOnesAreRefused) {
  PlayerKey rin, mallory;
  const Submission honest = SignedLibraryPlay(rin, "Rin", server->libraryPlay);
  const Answer sent = Send(honest);
  ASSERT_EQ(sent.status, 202) << sent.body.dump();
  const json state = Checked(sent.body["id"]);
  ASSERT_EQ(state["state"], "board") << state.dump();
  EXPECT_EQ(state["rank"], 1);
  EXPECT_EQ(Send(honest).body["duplicate"], true) << "sent twice, stored once";

  Submission edited = honest;  // the chart file changed after signing
  edited.library.chartFile += "\n";
  // The signature covers the chart file too, so one added newline is enough for the front end to
  // refuse the play before a worker sees it.
  EXPECT_EQ(Send(edited).status, 403);
  EXPECT_EQ(Send(edited).body["error"], "signature does not match");
  // Signed again: a chart file that is not the key log's.
  RecordedLibraryPlay otherFile = server->libraryPlay;
  otherFile.made.library.chartFile += "\n";
  // The board key is worked out anew from the changed library facts, so that the submission agrees
  // with itself and is accepted with 202. Only the worker, which compares it with the key log, can
  // then refuse it.
  otherFile.made.content = LibraryBoardKey(otherFile.made.library);
  // A music length that is not the key log's: its own board's key, and another chart than the
  // one the key log names.
  RecordedLibraryPlay longer = server->libraryPlay;
  longer.made.library.musicFrames += 120;
  longer.made.content = LibraryBoardKey(longer.made.library);
  for (const auto& [play, refusal] : {std::pair{otherFile, "the key log names another chart than the one sent"},
                                      std::pair{longer, "the key log names another chart than the one sent"}}) {
    const Answer a = Send(SignedLibraryPlay(mallory, "Mallory", play));
    ASSERT_EQ(a.status, 202) << a.body.dump();
    const json refused = Checked(a.body["id"]);
    EXPECT_EQ(refused["state"], "refused") << refused.dump();
    EXPECT_EQ(refused["refusal"], refusal);
  }

  // For a library play the content field is its board's key, and the same key makes the board's
  // address.
  const std::string key = honest.content;
  const std::string index = Page("/");
  EXPECT_NE(index.find("href=\"/library/" + key + "\""), std::string::npos) << index;
  EXPECT_NE(index.find("Ame &amp; &lt;Kaze&gt;"), std::string::npos) << "the title escaped";
  // The raw title must be missing as well: a page that held both forms would pass the check above
  // and still put a tag into the HTML.
  EXPECT_EQ(index.find("Ame & <Kaze>"), std::string::npos);
  EXPECT_EQ(index.find(LibraryBoardKey(longer.made.library)), std::string::npos) << "no board of a refused play";
  const std::string board = Page("/library/" + key);
  EXPECT_NE(board.find("Rin"), std::string::npos) << board;
  // 16 quarter notes x 500 points = 8,000.
  EXPECT_NE(board.find("8,000"), std::string::npos) << "16 Greats, as the replay counted them\n" << board;
  EXPECT_NE(board.find("Tester"), std::string::npos) << "the artist";
  const std::string play = Page("/play/" + sent.body["id"].dump());
  EXPECT_NE(play.find("16 Great, 0 Good, 0 Miss"), std::string::npos) << play;
  EXPECT_NE(play.find("href=\"/library/" + key + "\""), std::string::npos) << play;
  EXPECT_EQ(Page("/play/" + sent.body["id"].dump() + "/keys.txt"), server->libraryPlay.keyLog);
  EXPECT_NE(Page("/player/Rin").find("/library/" + key), std::string::npos);
  EXPECT_EQ(Page("/library/" + std::string(64, 'a') + "/1/0/720"), "") << "no board without a play";
}

TEST(ScoreServerTest, HostileRequestsAreAnsweredWithAReason) {
  PlayerKey key;
  Submission sqlName = SignedPlay(key, "x'); DROP TABLE players; --", server->digest, server->humanLog);
  // One flipped bit spoils the signature, so the name must be refused with 403 and leave no row
  // among the players.
  sqlName.signature[0] ^= 1;
  // This body is never sent as it stands; it is the pattern for the altered ones. Its name is also
  // used with another key by the library test, so sending it unaltered could be refused for the
  // name.
  const std::string good = SubmissionJson(SignedPlay(key, "Rin", server->digest, server->humanLog));
  // from must occur in good. If the JSON were written differently, find would give npos and
  // replace would throw, which stops the test rather than sending an unaltered body as a hostile
  // one.
  auto replaced = [&](const std::string& from, const std::string& to) {
    std::string body = good;
    body.replace(body.find(from), from.size(), to);
    return body;
  };
  const struct {
    const char* what;
    std::string body;
    int status;
  } cases[] = {
      {"oversized", std::string(2 * 1024 * 1024, 'x'), 413},
      {"not JSON", "player=Rin", 400},
      {"wrong types", replaced("\"rules\":1", "\"rules\":\"1\""), 400},
      {"SQL in the name, signed wrongly", SubmissionJson(sqlName), 403},
      {"a name of 10,000 characters", replaced("\"player\":\"Rin\"", "\"player\":\"" + std::string(10000, 'R') + "\""), 400},
      {"control bytes in the name", replaced("\"player\":\"Rin\"", "\"player\":\"R\\u001bin\""), 400},
  };
  for (const auto& c : cases) {
    const Answer a = Post(c.body);
    EXPECT_EQ(a.status, c.status) << c.what;
    // This one is an ASSERT because value() below throws on anything but an object.
    ASSERT_TRUE(a.body.is_object()) << c.what;
    const std::string reason = a.body.value("error", "");
    EXPECT_FALSE(reason.empty()) << c.what;
    // A reason has to be a single line.
    EXPECT_EQ(reason.find('\n'), std::string::npos) << c.what;
  }
  EXPECT_EQ(server->Sql("SELECT count(*) FROM players WHERE name LIKE 'x%'"), "0");
  EXPECT_NE(Page("/").find("Boards"), std::string::npos) << "the tables are all there";
  httplib::Client client = Client();
  const auto missing = client.Get("/no/such/page");
  // Without an answer there is nothing to dereference, so the test has to stop here.
  ASSERT_TRUE(missing);
  EXPECT_EQ(missing->status, 404);
}

// The server's own worker processes (run as another user, each is runuser's child).
std::vector<int> WorkerProcesses() {
  std::vector<int> workers;
  // The pids are separated by white space. A missing entry reads as empty and gives no workers,
  // which the caller's check of the count catches.
  std::istringstream pids(server->env["SCORE_WORKER_PIDS"]);
  for (int pid; pids >> pid;) {
    const std::string child = CommandOutput("pgrep -P " + std::to_string(pid));
    // Without a child the pid is the worker itself. With one, the signals must go to the child,
    // since stopping runuser would leave the worker running.
    workers.push_back(child.empty() ? pid : std::atoi(child.c_str()));
  }
  return workers;
}

TEST(ScoreServerTest, APlayWhoseWorkerIsKilledIsCheckedOnceLater) {
  // A key log that waits on the title for 30,000 frames keeps its worker busy long enough to be
  // caught in the middle of its check.
  std::string slow;
  std::istringstream lines(server->humanLog);
  // Each frame number grows by 30000, so "812 +UP" becomes "30812 +UP" and the distances between
  // events stay the same. Empty lines and comments carry no frame and are copied.
  for (std::string line; std::getline(lines, line);)
    slow += (line.empty() || line[0] == '#') ? line + "\n"
                                             : std::to_string(std::atoi(line.c_str()) + 30000) +
                                                   line.substr(line.find(' ')) + "\n";
  // The test holds a connection of its own because it asks every half millisecond; starting psql
  // through Sql for each look would be far too slow.
  Database db;
  std::string error;
  ASSERT_TRUE(db.Connect(server->database, error)) << error;
  // The server's workers are held still while a worker of the test's own takes the play and is
  // killed in the middle of its check.
  const std::vector<int> workers = WorkerProcesses();
  ASSERT_EQ(workers.size(), 2u);
  // A stopped worker keeps its process but takes no play, so the victim started below is the one
  // that gets it. SIGCONT after the loop lets them work again.
  for (int pid : workers) kill(pid, SIGSTOP);
  PlayerKey key;
  bool killedMidCheck = false;
  long long id = 0;
  // The victim may finish its check before the kill lands, so up to five plays are tried.
  for (int attempt = 0; attempt < 5 && !killedMidCheck; ++attempt) {
    // The comment at the end makes each log different. Otherwise the second try would be answered
    // as a duplicate of the first, with 200 and no new check.
    const Answer a = Send(SignedPlay(key, "Sora", server->digest, slow + "# try " + std::to_string(attempt) + "\n"));
    ASSERT_EQ(a.status, 202) << a.body.dump();
    id = a.body["id"];
    // A name for each attempt keeps the lease query from matching an earlier victim.
    const std::string name = "victim-" + std::to_string(attempt);
    const pid_t victim = fork();
    if (victim == 0) {
      std::freopen("/dev/null", "w", stderr);
      execl(LUMAROC_SERVER_PROGRAM, LUMAROC_SERVER_PROGRAM, "work", "--config",
            (server->folder + "/server.ini").c_str(), "--worker-name", name.c_str(), "--worker-memory-mib",
            LUMAROC_WORKER_MEMORY_MIB, static_cast<char*>(nullptr));
      // execl returns only when it failed. _exit then ends the child without running the exit
      // handlers or flushing the buffers it inherited from the test program.
      _exit(127);
    }
    // True while the play is being checked under this victim's lease. A query that fails counts as
    // not leased.
    auto leasedToVictim = [&] {
      const QueryResult r = db.Run("SELECT 1 FROM plays WHERE id = $1 AND state = 'checking' AND lease_worker = $2",
                                   {QueryValue::Number(id), QueryValue::Text(name)});
      return r.ok && !r.rows.empty();
    };
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!leasedToVictim() && std::chrono::steady_clock::now() < giveUp)
      std::this_thread::sleep_for(std::chrono::microseconds(500));
    kill(victim, SIGKILL);
    // The victim must be gone before the next look. Only then does a lease still in its name prove
    // that the check was cut off and not finished in between.
    waitpid(victim, nullptr, 0);
    killedMidCheck = leasedToVictim();
  }
  for (int pid : workers) kill(pid, SIGCONT);
  ASSERT_TRUE(killedMidCheck) << "no check was caught in the middle";
  // The dead victim's lease runs out after 2 seconds, and one of the continued workers can then
  // take the play.
  const json state = Checked(id);
  EXPECT_EQ(state["state"], "board") << state.dump();
  // One attempt was the victim's and one the worker's that finished the check.
  EXPECT_EQ(server->Sql("SELECT attempts FROM plays WHERE id = " + std::to_string(id)), "2")
      << "taken again once the lease ran out";
}

TEST(ScoreServerTest, ADatabaseRestartedUnderLoadLosesNothingAndCountsNothingTwice) {
  // Four clients send plays until the database has been restarted in their midst, and some more.
  constexpr int kClients = 4, kAfterRestart = 5;
  // stored and restarted are read across threads without the mutex, so they are atomic. ids is
  // guarded by lock until the clients are joined.
  std::atomic<int> stored{0};
  std::atomic<bool> restarted{false};
  std::mutex lock;
  std::vector<long long> ids;
  std::vector<std::thread> clients;
  for (int c = 0; c < kClients; ++c) {
    clients.emplace_back([&, c] {
      PlayerKey key;
      int after = 0;
      // The bound of 400 ends a client even if the restart never comes.
      for (int k = 0; after < kAfterRestart && k < 400; ++k) {
        // It counts before sending, so the round that brings after to 5 still sends its play: each
        // client begins five plays after the restart.
        if (restarted) ++after;
        // The number in the comment makes each play of a client a new one, though the presses are
        // the same.
        const Submission s = SignedPlay(key, "Load " + std::to_string(c), server->digest,
                                        server->humanLog + "# " + std::to_string(k) + "\n");
        // A client tries again while the database is away.
        for (int tries = 0; tries < 300; ++tries) {
          const Answer a = Send(s);
          // 200 counts as stored too. When the restart swallowed the answer to a stored play, the
          // next try is told it is a duplicate and gets that play's id.
          if (a.status == 202 || a.status == 200) {
            std::lock_guard<std::mutex> hold(lock);
            ids.push_back(a.body["id"]);
            ++stored;
            break;
          }
          // While the database is away only 503 will do; no answer at all, status 0, is a failure,
          // since the front end itself must stay up. The tries last about 15 seconds.
          EXPECT_EQ(a.status, 503) << a.body.dump();
          std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
      }
    });
  }
  while (stored < 8) std::this_thread::sleep_for(std::chrono::milliseconds(5));
  const std::string owner = CommandOutput("stat -c %U " + server->folder + "/data");
  // Fast mode drops the open connections instead of waiting for them to close, and -w returns only
  // once the database has started again.
  const std::string restart = (owner == "root" ? std::string() : "runuser -u " + owner + " -- ") +
                              "/usr/lib/postgresql/15/bin/pg_ctl -D " + server->folder + "/data -m fast -w restart >/dev/null 2>&1";
  EXPECT_EQ(std::system(restart.c_str()), 0);
  // This is read before restarted is set, so the plays begun after that come on top of it: at
  // least 4 x 5 = 20 more.
  const int beforeRestartDone = stored;
  restarted = true;
  // After the joins no thread touches ids, so it is read below without the lock.
  for (std::thread& t : clients) t.join();
  EXPECT_GE(stored.load(), beforeRestartDone + kClients * kAfterRestart);
  for (long long id : ids) EXPECT_EQ(Checked(id)["state"], "board") << id;
  // Every play stored once: as many rows as answers, none of them the same.
  std::sort(ids.begin(), ids.end());
  // unique finds only neighbours that are equal, hence the sort before it. It returns the end when
  // there are none.
  EXPECT_EQ(std::unique(ids.begin(), ids.end()), ids.end());
  EXPECT_EQ(server->Sql("SELECT count(*) FROM plays p JOIN players pl ON pl.id = p.player_id WHERE pl.name LIKE 'Load %'"),
            std::to_string(ids.size()));
}

}  // namespace
