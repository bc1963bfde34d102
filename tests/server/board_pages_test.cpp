// The boards' pages in Debian's headless Chromium at a phone's width: a score server started by
// scripts/score-server.sh on content made here, sent plays that the game recorded; the index, a
// board, a play and a player's page load with nothing failing (no console message, every request
// to the server answered 2xx), the board shows the plays sent a moment before, and each page's
// screenshot is kept in the build folder.
#include <gtest/gtest.h>
#include <httplib.h>
#include <sodium.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "content_facts.h"
#include "score_fixture.h"
#include "score_server_process.h"
#include "test_support.h"

namespace {

using nlohmann::json;

// A pack's titles, as the song select shows them: kanji and kana, the full-width tilde, and the
// characters a page must escape.
const char* const kTitles[kSongCount] = {"朝焼け & <Dawn>", "Steel Runner", "月影円舞～風の章～",
                                         "雫 -Shizuku-", "真夜中天文台"};

struct Browsed {
  int status = -1;
  std::string dom;
  std::vector<std::string> console;      // the page's console messages
  std::vector<std::string> loaded;       // every URL of the server answered 2xx
  std::vector<std::string> failedLoads;  // every other answer of the server, or a network error
};

// What Chromium's net log says of the requests to urlPrefix: each request's URL, its status
// line and its network error.
void ReadNetLog(const std::string& path, const std::string& urlPrefix, Browsed& b) {
  const json log = json::parse(ReadText(path), nullptr, false);
  if (!log.is_object() || !log.contains("events")) {
    b.failedLoads.push_back("no net log was written");
    return;
  }
  std::map<std::string, int> types;
  for (const auto& [name, number] : log["constants"]["logEventTypes"].items()) types[name] = number;
  struct Request {
    std::string url, statusLine;
    int netError = 0;
  };
  std::map<long long, Request> requests;
  std::vector<long long> order;
  for (const json& e : log["events"]) {
    const long long source = e["source"]["id"];
    const json params = e.value("params", json::object());
    if (params.contains("url") && e["type"] == types["REQUEST_ALIVE"]) {
      requests[source].url = params["url"];
      order.push_back(source);
    }
    if (e["type"] == types["HTTP_TRANSACTION_READ_RESPONSE_HEADERS"] && params.contains("headers") &&
        !params["headers"].empty())
      requests[source].statusLine = params["headers"][0];
    if (params.contains("net_error")) requests[source].netError = params["net_error"];
  }
  for (long long source : order) {
    const Request& r = requests[source];
    if (r.url.rfind(urlPrefix, 0) != 0) continue;  // Chromium's own requests, refused unresolved
    const size_t space = r.statusLine.find(' ');
    const int status = space == std::string::npos ? 0 : std::atoi(r.statusLine.c_str() + space + 1);
    if (r.netError == 0 && status >= 200 && status < 300)
      b.loaded.push_back(r.url);
    else
      b.failedLoads.push_back(r.url + ": " + (r.statusLine.empty() ? "net error " + std::to_string(r.netError) : r.statusLine));
  }
}

// One start of headless Chromium at a phone's width, in a profile of its own: the page's DOM
// once loaded, its console messages and its loads, and its screenshot.
Browsed Browse(const std::string& url, const std::string& serverUrl, const std::string& screenshot) {
  TempDir profile;
  const std::string netLog = profile / "net.json", dom = profile / "dom.html", err = profile / "stderr.txt";
  // Every name resolves to nothing: the pages come from the loopback address alone, and
  // Chromium's own background requests go nowhere.
  std::string command =
      "timeout -k 5 60 chromium --headless" + std::string(geteuid() == 0 ? " --no-sandbox" : "") +
      " --disable-gpu --no-first-run --disable-background-networking --disable-component-update"
      " --disable-sync --hide-scrollbars --host-resolver-rules='MAP * ~NOTFOUND, EXCLUDE 127.0.0.1' --user-data-dir='" + profile.text() +
      "' --enable-logging=stderr --v=0 --log-net-log='" + netLog + "' --window-size=390,844" +
      (screenshot.empty() ? "" : " --screenshot='" + screenshot + "'") + " --dump-dom '" + url +
      "' >'" + dom + "' 2>'" + err + "'";
  Browsed b;
  b.status = std::system(command.c_str());
  b.dom = ReadText(dom);
  std::istringstream lines(ReadText(err));
  for (std::string line; std::getline(lines, line);)
    if (line.find(":INFO:CONSOLE") != std::string::npos) b.console.push_back(line);
  ReadNetLog(netLog, serverUrl, b);
  return b;
}

bool Contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// The table row of dom that holds part; empty when none does.
std::string RowOf(const std::string& dom, const std::string& part) {
  const size_t at = dom.find(part);
  if (at == std::string::npos) return "";
  const size_t start = dom.rfind("<tr>", at), end = dom.find("</tr>", at);
  return start == std::string::npos || end == std::string::npos ? "" : dom.substr(start, end + 5 - start);
}

std::string Joined(const std::vector<std::string>& lines) {
  std::string out;
  for (const std::string& line : lines) out += line + "\n";
  return out;
}

class BoardPagesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(std::system("command -v chromium >/dev/null"), 0) << "chromium is not installed (scripts/deps.sh)";
    ASSERT_GE(sodium_init(), 0);
    MakeDirs(content.text() + "/load");
    std::string titles;
    for (const char* title : kTitles) titles += std::string(title) + "\n";
    WriteBytes(content.text() + "/load/titles.txt", titles);
    MakeScoreContent(content.text());
    ContentFacts facts;
    std::string error;
    ASSERT_TRUE(ReadContentFacts(content.text(), facts, error)) << error;
    digest = facts.digest;
    MakeDirs(LUMAROC_SCREENS_DIR);
  }

  httplib::Client Client() {
    httplib::Client client(server.url);
    client.set_read_timeout(20, 0);
    return client;
  }

  long long SendAndWait(const Submission& s) {
    httplib::Client client = Client();
    const auto sent = client.Post("/api/plays", SubmissionJson(s), "application/json");
    if (!sent || sent->status != 202) {
      ADD_FAILURE() << "the play was not taken: " << (sent ? sent->body : "no answer");
      return 0;
    }
    const long long id = json::parse(sent->body)["id"];
    for (int i = 0; i < 600; ++i) {
      const auto state = client.Get("/api/plays/" + std::to_string(id));
      if (state && state->status == 200 && Contains(state->body, "\"board\"")) return id;
      if (state && Contains(state->body, "\"refused\"")) {
        ADD_FAILURE() << "refused: " << state->body;
        return 0;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    ADD_FAILURE() << "play " << id << " was not checked in half a minute";
    return 0;
  }

  // The page at path, which loads with nothing failing; its screenshot and its DOM under name.
  Browsed Page(const std::string& path, const std::string& name) {
    const std::string kept = std::string(LUMAROC_SCREENS_DIR) + "/" + name;
    Browsed b = Browse(server.url + path, server.url, kept + ".png");
    WriteBytes(kept + ".html", b.dom);
    EXPECT_EQ(b.status, 0) << path;
    EXPECT_TRUE(b.console.empty()) << path << " wrote to the console:\n" << Joined(b.console);
    EXPECT_TRUE(b.failedLoads.empty()) << path << " failed to load:\n" << Joined(b.failedLoads);
    EXPECT_TRUE(Contains(Joined(b.loaded), server.url + "/style.css")) << path << ": no style sheet loaded";
    EXPECT_TRUE(Contains(b.dom, "</html>")) << path;
    return b;
  }

  TempDir content;
  std::string digest;
  ScoreServerProcess server;  // stopped when the test ends, however it ends
};

TEST_F(BoardPagesTest, PagesLoadInChromiumAndTheBoardShowsThePlaysJustSent) {
  const std::string humanLog = RecordAutoplaySession(content.text(), 0, 1, true);
  const std::string exactLog = RecordAutoplaySession(content.text(), 0, 1, false);
  ASSERT_FALSE(humanLog.empty());
  TempDir library;
  MakeScoreContent(library / "game");
  MakeLibrarySong(library / "songs");
  const RecordedLibraryPlay libraryPlay = RecordLibraryPlay(library / "game", library / "songs");
  ASSERT_FALSE(libraryPlay.keyLog.empty());
  ASSERT_TRUE(server.Start(LUMAROC_SOURCE_DIR "/scripts/score-server.sh", LUMAROC_SERVER_PROGRAM,
                           content.text(), {}));
  ASSERT_EQ(server.url.rfind("http://127.0.0.1:", 0), 0u) << server.url;

  // The detectors see a failure: a page the server answers 404, a page that writes to the console.
  const Browsed missing = Browse(server.url + "/no/such/page", server.url, "");
  ASSERT_FALSE(missing.failedLoads.empty());
  EXPECT_TRUE(Contains(missing.failedLoads[0], "/no/such/page: HTTP/1.1 404")) << Joined(missing.failedLoads);
  const Browsed noisy = Browse("data:text/html,<script>console.error(404)</script>", server.url, "");
  EXPECT_EQ(noisy.console.size(), 1u) << Joined(noisy.console);

  const std::string board = "/board/" + digest + "/0/1";
  const Browsed before = Page(board, "board-empty");
  EXPECT_TRUE(Contains(before.dom, "No play is on this board yet")) << before.dom;

  // A name with a slash and kana: its link must lead to its page.
  const std::string ayumi = "あゆみ/Ayumi";
  PlayerKey ayumiKey, botKey;
  const long long human = SendAndWait(SignedPlay(ayumiKey, ayumi, digest, humanLog));
  const long long exact = SendAndWait(SignedPlay(botKey, "Autoplay", digest, exactLog));
  ASSERT_GT(human, 0);
  ASSERT_GT(exact, 0);

  const Browsed index = Page("/", "index");
  for (const char* escaped : {"朝焼け &amp; &lt;Dawn&gt;", "月影円舞～風の章～", "真夜中天文台"})
    EXPECT_TRUE(Contains(index.dom, escaped)) << escaped << "\n" << index.dom;
  EXPECT_TRUE(Contains(index.dom, "href=\"" + board + "\"")) << index.dom;

  // Both plays, ranked by the replay's points (a tie: the earlier first), the program's marked.
  const Browsed after = Page(board, "board");
  const std::string humanRow = RowOf(after.dom, "href=\"/play/" + std::to_string(human) + "\"");
  const std::string exactRow = RowOf(after.dom, "href=\"/play/" + std::to_string(exact) + "\"");
  for (const std::string& part : {std::string("<td>1</td>"), ayumi + "</a>", std::string(">15,000</a>"),
                                  std::string(">9</span>"), std::string("30 / 0 / 0")})
    EXPECT_TRUE(Contains(humanRow, part)) << part << " not in " << humanRow;
  EXPECT_TRUE(Contains(humanRow, "href=\"/player/%E3%81%82%E3%82%86%E3%81%BF%2FAyumi\"")) << humanRow;
  for (const char* part : {"<td>2</td>", "Autoplay</a> <span class=\"exact\">exact</span>", ">15,000</a>"})
    EXPECT_TRUE(Contains(exactRow, part)) << part << " not in " << exactRow;
  EXPECT_LT(after.dom.find(humanRow), after.dom.find(exactRow));
  EXPECT_TRUE(Contains(after.dom, "<h1><span lang=\"ja\">朝焼け &amp; &lt;Dawn&gt;</span>")) << after.dom;
  EXPECT_TRUE(Contains(after.dom, "cannot prove that a person made the presses")) << after.dom;

  const std::string playPath = "/play/" + std::to_string(exact);
  const Browsed play = Page(playPath, "play");
  EXPECT_TRUE(Contains(Joined(play.loaded), server.url + playPath + "/timing.png")) << Joined(play.loaded);
  EXPECT_TRUE(Contains(play.dom, "alt=\"Timing graph of 30 rows: 30 Great, 0 Good, 0 Miss. The "
                                 "presses were 0.0 ms late on average, with a spread of 0.0 ms.\""))
      << play.dom;
  EXPECT_TRUE(Contains(play.dom, "href=\"" + playPath + "/keys.txt\" download=")) << play.dom;
  httplib::Client client = Client();
  const auto keys = client.Get(playPath + "/keys.txt");
  ASSERT_TRUE(keys);
  EXPECT_EQ(keys->body, exactLog) << "the key log to download is the one sent";

  // The person's play: every third row a frame (16.7 ms) late, which the alt text puts in words.
  const Browsed spread = Page("/play/" + std::to_string(human), "play-spread");
  EXPECT_TRUE(Contains(spread.dom, "alt=\"Timing graph of 30 rows: 30 Great, 0 Good, 0 Miss. The "
                                   "presses were 5.6 ms late on average, with a spread of 7.9 ms.\""))
      << spread.dom;
  EXPECT_FALSE(Contains(spread.dom, "class=\"exact\">exact</span></dd>")) << spread.dom;

  const Browsed player = Page("/player/%E3%81%82%E3%82%86%E3%81%BF%2FAyumi", "player");
  EXPECT_TRUE(Contains(player.dom, "<h1>" + ayumi + "</h1>")) << player.dom;
  EXPECT_TRUE(Contains(player.dom, "href=\"/play/" + std::to_string(human) + "\"")) << player.dom;

  // A library chart's board, under the game's songs on the index, its title as the file gives it.
  PlayerKey soraKey;
  const long long libraryId = SendAndWait(SignedLibraryPlay(soraKey, "Sora", libraryPlay));
  ASSERT_GT(libraryId, 0);
  const std::string libraryBoard = "/library/" + libraryPlay.made.content;
  const Browsed withLibrary = Page("/", "index-library");
  EXPECT_TRUE(Contains(withLibrary.dom, "href=\"" + libraryBoard + "\"")) << withLibrary.dom;
  EXPECT_TRUE(Contains(withLibrary.dom, "Ame &amp; &lt;Kaze&gt;")) << withLibrary.dom;
  EXPECT_LT(withLibrary.dom.find(board), withLibrary.dom.find(libraryBoard));
  const Browsed libraryPage = Page(libraryBoard, "library-board");
  const std::string soraRow = RowOf(libraryPage.dom, "href=\"/play/" + std::to_string(libraryId) + "\"");
  for (const char* part : {"<td>1</td>", "Sora</a>", ">8,000</a>", "16 / 0 / 0"})
    EXPECT_TRUE(Contains(soraRow, part)) << part << " not in " << soraRow;
  const Browsed libraryPlayPage = Page("/play/" + std::to_string(libraryId), "library-play");
  EXPECT_TRUE(Contains(libraryPlayPage.dom, "16 Great, 0 Good, 0 Miss")) << libraryPlayPage.dom;
  EXPECT_TRUE(Contains(libraryPlayPage.dom, "href=\"" + libraryBoard + "\"")) << libraryPlayPage.dom;
}

}  // namespace
