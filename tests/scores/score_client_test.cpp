// The game's side of the score server. Its addresses and its outbox files alone; then the game
// on the headless host, its plays recorded by the session recorder and sent by the score client
// to the real server (scripts/score-server.sh: PostgreSQL, the front end, two workers), offline
// first in one case; and HTTPS to a server whose certificate is trusted only through the CA file.
#include <gtest/gtest.h>
#include <httplib.h>
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <sstream>
#include <string>
#include <thread>

#include "autoplay.h"
#include "core/game_keys.h"
#include "core/game_state.h"
#include "library/library_shelf.h"
#include "platform/headless_host.h"
#include "platform/kit.h"
#include "scenes/song_select_scene.h"
#include "score_fixture.h"
#include "shell/game.h"
#include "shell/key_recorder.h"
#include "score_server_process.h"
#include "score_session.h"
#include "scores/outbox.h"
#include "scores/play_sender.h"
#include "scores/player_key.h"
#include "scores/score_client.h"
#include "scores/server_address.h"
#include "shell/settings.h"
#include "test_support.h"
#include "tool_run.h"

namespace {

namespace fs = std::filesystem;

// The server for the whole program, on content of five short songs.
struct ScoreServer {
  TempDir content;
  ScoreServerProcess process;
  std::string folder, url;

  void Start() {
    MakeScoreContent(content.text());
    ASSERT_TRUE(process.Start(LUMAROC_SOURCE_DIR "/scripts/score-server.sh", LUMAROC_SERVER_PROGRAM,
                              content.text(), {}));
    folder = process.folder;
    url = process.url;
    ASSERT_EQ(url.rfind("http://127.0.0.1:", 0), 0u) << url;
  }
  void Stop() { process.Stop(); }
};
ScoreServer* server = nullptr;

class ServerEnvironment : public ::testing::Environment {
 public:
  void SetUp() override {
    server = new ScoreServer;
    server->Start();
  }
  void TearDown() override {
    server->Stop();
    delete server;
  }
};
const auto* const environment = ::testing::AddGlobalTestEnvironment(new ServerEnvironment);


TEST(ScoreServerAddress, HttpsAnywhereHttpOnlyToThisMachine) {
  struct Case {
    const char* url;
    const char* problem;  // a part of the message; nullptr: taken
  } cases[] = {
      {"https://scores.example.org", nullptr},
      {"https://scores.example.org:8443/lumaroc/", nullptr},
      {"http://127.0.0.1:8080", nullptr},
      {"http://127.8.9.10", nullptr},
      {"HTTP://LOCALHOST:9000/", nullptr},
      {"http://[::1]:9000", nullptr},
      {"http://scores.example.org", "plain http:// to another machine"},
      {"http://128.0.0.1", "plain http:// to another machine"},
      {"http://127.0.0.1.example.org", "plain http:// to another machine"},
      {"http://127.0.0.1@scores.example.org", "'@'"},
      {"https://name:secret@scores.example.org", "'@'"},
      {"https://scores.example.org/?to=elsewhere", "query"},
      {"ftp://scores.example.org", "not an https:// address"},
      {"scores.example.org", "not an https:// address"},
      {"https://", "names no machine"},
      {"https://scores example.org", "space"},
  };
  for (const Case& c : cases) {
    const std::string problem = ScoreServerProblem(c.url);
    if (c.problem == nullptr) EXPECT_EQ(problem, "") << c.url;
    else EXPECT_NE(problem.find(c.problem), std::string::npos) << c.url << ": " << problem;
  }
  EXPECT_EQ(ScoreServerPath("https://a.example/x/", "/api/plays"), "https://a.example/x/api/plays");
}

TEST(ScoreSettings, ARemoteServerInPlainHttpIsRefusedAndNothingIsSetByDefault) {
  ::Settings settings;
  EXPECT_EQ(settings.scoreServer, "");
  std::vector<std::string> problems;
  ReadSettingsText("score_server = http://scores.example.org\nplayer = Ayu\n", "lumaroc.ini",
                   settings, problems);
  ASSERT_EQ(problems.size(), 1u);
  EXPECT_NE(problems[0].find("lumaroc.ini:1: "), std::string::npos) << problems[0];
  EXPECT_NE(problems[0].find("https://"), std::string::npos) << problems[0];
  EXPECT_EQ(settings.scoreServer, "");
  EXPECT_EQ(settings.playerName, "Ayu");
  EXPECT_EQ(ApplySetting(settings, "score_server", "https://scores.example.org"), "");
  EXPECT_EQ(settings.scoreServer, "https://scores.example.org");
}

TEST(OutboxFile, ReadsBackWhatItWritesAndNothingElse) {
  OutboxPlay play;
  play.player = "Ayu";
  play.gameVersion = "1.0.0";
  play.rules = 2;
  play.content = std::string(64, 'a');
  play.play = 3;
  play.keyLog = "# rules: 2\n90 +ENTER\nkeylog 5\n";  // a line like the header's, inside the log
  for (int64_t id : {0, 42}) {
    play.serverId = id;
    OutboxPlay back;
    ASSERT_TRUE(ReadOutboxFile(OutboxFileText(play), back)) << OutboxFileText(play);
    EXPECT_EQ(back.player, play.player);
    EXPECT_EQ(back.rules, 2);
    EXPECT_EQ(back.play, 3);
    EXPECT_EQ(back.keyLog, play.keyLog);
    EXPECT_EQ(back.serverId, id);
  }
  const std::string whole = OutboxFileText(play);
  OutboxPlay back;
  for (const std::string& damaged :
       {std::string(), whole.substr(0, whole.size() - 1), whole + "x", "lumaroc outbox play 9\n" + whole.substr(22),
        whole.substr(0, whole.find("rules")) + "rules many\n" + whole.substr(whole.find("content"))})
    EXPECT_FALSE(ReadOutboxFile(damaged, back)) << damaged;
}

TEST(Outbox, KeepsPlaysInTheirOrderAndLeavesAStrangeFileAlone) {
  TempDir data;
  Outbox outbox;
  std::string error;
  ASSERT_TRUE(outbox.Open(data.text(), error)) << error;
  for (int i = 0; i < 3; ++i) {
    OutboxPlay play;
    play.player = "Ayu";
    play.gameVersion = "1.0.0";
    play.rules = 1;
    play.content = std::string(64, 'b');
    play.play = i;
    play.keyLog = "log " + std::to_string(i);
    ASSERT_TRUE(outbox.Add(play, error)) << error;
  }
  WriteBytes(data / "outbox/play-0000000000000009.txt", std::string("not a play"));
  std::vector<std::string> unreadable;
  const std::vector<OutboxPlay> plays = outbox.Plays(unreadable);
  ASSERT_EQ(plays.size(), 3u);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(plays[static_cast<size_t>(i)].play, i);
  ASSERT_EQ(unreadable.size(), 1u);
  EXPECT_NE(unreadable[0].find("play-0000000000000009.txt"), std::string::npos);
  // A new play comes after every file of the outbox, the strange one too.
  OutboxPlay later = plays[0];
  ASSERT_TRUE(outbox.Add(later, error));
  EXPECT_EQ(later.number, 10u);
}

TEST(PlayerKey, IsMadeOnceReadableByItsOwnerOnly) {
  TempDir data;
  PlayerSecret first{}, again{};
  std::string error;
  ASSERT_TRUE(LoadOrMakePlayerKey(data.text(), first, error)) << error;
  struct stat info {};
  ASSERT_EQ(stat((data / kPlayerKeyFileName).c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0600u);
  ASSERT_TRUE(LoadOrMakePlayerKey(data.text(), again, error)) << error;
  EXPECT_EQ(std::string(first.bytes, first.bytes + 64), std::string(again.bytes, again.bytes + 64));
  // A key file others may read is made private again; a damaged one is refused, never replaced.
  chmod((data / kPlayerKeyFileName).c_str(), 0644);
  ASSERT_TRUE(LoadOrMakePlayerKey(data.text(), again, error)) << error;
  ASSERT_EQ(stat((data / kPlayerKeyFileName).c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0600u);
  std::string text = ReadText(data / kPlayerKeyFileName);
  text[30] = text[30] == '0' ? '1' : '0';
  WriteBytes(data / kPlayerKeyFileName, text);
  EXPECT_FALSE(LoadOrMakePlayerKey(data.text(), again, error));
  EXPECT_EQ(ReadText(data / kPlayerKeyFileName), text);
}

TEST(ScoreClient, APlayOfTheGameGoesOnTheBoard) {
  PlayerGame game(server->content.path());
  bool lineDrawn = false;
  const std::string shown = PlaySession(game.folder.path(), game.Settings(server->url, "Ayu"), OnTheBoard, &lineDrawn);
  EXPECT_TRUE(OnTheBoard(shown)) << shown;
  EXPECT_TRUE(lineDrawn) << "the song select never drew the score line";
  EXPECT_EQ(game.OutboxFiles(), 0u);
  struct stat info {};
  ASSERT_EQ(stat((fs::path(game.data()) / kPlayerKeyFileName).c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0600u);
}

TEST(ScoreClient, AServerUnreachableKeepsThePlayUntilTheNextStart) {
  PlayerGame game(server->content.path());
  // A loopback port nobody listens on: one the system gave a socket that is closed again.
  const int probe = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t size = sizeof address;
  ASSERT_EQ(bind(probe, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  ASSERT_EQ(getsockname(probe, reinterpret_cast<sockaddr*>(&address), &size), 0);
  close(probe);
  const int port = ntohs(address.sin_port);
  const std::string offline = "http://127.0.0.1:" + std::to_string(port);
  const std::string shown = PlaySession(game.folder.path(), game.Settings(offline, "Ren"), [](const std::string& line) {
    return line.rfind("Last play: not sent yet", 0) == 0;
  });
  EXPECT_EQ(shown.rfind("Last play: not sent yet (", 0), 0u) << shown;
  ASSERT_EQ(game.OutboxFiles(), 1u);
  const std::vector<std::string> names = FolderNames(fs::path(game.data()) / kOutboxFolderName);
  OutboxPlay kept;
  ASSERT_TRUE(ReadOutboxFile(ReadText(fs::path(game.data()) / kOutboxFolderName / names[0]), kept));
  EXPECT_EQ(kept.player, "Ren");
  EXPECT_EQ(kept.play, 0);
  EXPECT_EQ(kept.serverId, 0);
  EXPECT_NE(kept.keyLog.find("# rules: "), std::string::npos);
  EXPECT_NE(kept.keyLog.find("# settings: "), std::string::npos);

  // The next start, the server there: the play is sent without another one played.
  ScopedWorkingDirectory in(game.folder.path());
  std::string error;
  ASSERT_TRUE(StartScoreClient(game.Settings(server->url, "Ren"), error)) << error;
  std::string line;
  EXPECT_TRUE(WaitReal([&] { return OnTheBoard(line = StatusLine()); })) << line;
  EndScoreClient();
  EXPECT_EQ(game.OutboxFiles(), 0u);
}

TEST(ScoreClient, ARefusedPlayIsToldOnceWithItsReason) {
  PlayerGame game(server->content.path());
  // Another chart for a song not played: content the server does not know.
  WriteChart(game.folder / "load/score_4.sco", {{100, {0}}, {140, {1}}});
  testing::internal::CaptureStderr();
  const std::string shown = PlaySession(game.folder.path(), game.Settings(server->url, "Mio"), [](const std::string& line) {
    return line.rfind("Last play: refused", 0) == 0;
  });
  const std::string told = testing::internal::GetCapturedStderr();
  EXPECT_EQ(shown, "Last play: refused: content unknown");
  EXPECT_EQ(game.OutboxFiles(), 0u);
  size_t times = 0;
  for (size_t at = 0; (at = told.find("refused play 0 of a session", at)) != std::string::npos; ++at) ++times;
  EXPECT_EQ(times, 1u) << told;
  EXPECT_NE(told.find("): content unknown\n"), std::string::npos) << told;
}

TEST(OutboxFile, ALibraryPlayReadsBackWithItsChart) {
  OutboxPlay play;
  play.player = "Ayu";
  play.gameVersion = "1.0.0";
  play.rules = 1;
  play.isLibrary = true;
  play.library = {"ssc", "#TITLE:x;\nkeylog 3\n", 2, 9, 7200, "Ame & <Kaze>", ""};
  play.keyLog = "# chart: x\n1320 SONGEND\n";
  play.serverId = 5;
  OutboxPlay back;
  ASSERT_TRUE(ReadOutboxFile(OutboxFileText(play), back)) << OutboxFileText(play);
  EXPECT_TRUE(back.isLibrary);
  EXPECT_EQ(back.library.kind, "ssc");
  EXPECT_EQ(back.library.chartFile, play.library.chartFile);
  EXPECT_EQ(back.library.position, 2);
  EXPECT_EQ(back.library.syncOffsetMs, 9);
  EXPECT_EQ(back.library.musicFrames, 7200);
  EXPECT_EQ(back.library.title, "Ame & <Kaze>");
  EXPECT_EQ(back.library.artist, "");
  EXPECT_EQ(back.content, LibraryBoardKey(play.library));
  EXPECT_EQ(back.keyLog, play.keyLog);
  EXPECT_EQ(back.serverId, 5);
  const std::string whole = OutboxFileText(play);
  const size_t chart = whole.find("chart ");
  for (const std::string& damaged :
       {whole.substr(0, chart) + "chart 999\n" + whole.substr(whole.find('\n', chart) + 1),
        whole.substr(0, whole.find("library")) + "library sm 1 5 7200" + whole.substr(whole.find("\nplay")),
        whole.substr(0, whole.find("title"))})
    EXPECT_FALSE(ReadOutboxFile(damaged, back)) << damaged;
}

TEST(ScoreClient, ALibraryPlayOfTheGameGoesOnItsChartsBoard) {
  PlayerGame game(server->content.path());
  const std::string songs = game.folder / "songs";
  MakeLibrarySong(songs);
  ScopedWorkingDirectory in(game.folder.path());
  OpenShelf({fs::path(songs)}, fs::path(game.data()));
  while (UpdateShelf().scanning) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  std::string error;
  ASSERT_TRUE(StartScoreClient(game.Settings(server->url, "Sora"), error)) << error;
  UseHeadlessHost();
  ResetAutoplay();
  const std::unique_ptr<Host> recorder =
      StartSessionRecorder(CurrentHost(), "", PlaySettingsWords(::Settings{}), PlayLeftHandler(QueuePlay), error,
                           LibraryPlayLeftHandler(QueueLibraryPlay));
  ASSERT_TRUE(recorder) << error;
  const int enter = ScanCodeOfKeyName("ENTER");
  int selectFrames = 0, resultFrames = 0;
  bool played = false;
  std::string shown;
  HeadlessHooks hooks;
  hooks.beginFrame = [&](int frame) {
    ReleaseAllHeadlessKeys();
    if (frame >= 90 && frame < 93) SetHeadlessKey(enter, true);
    const GameScene scene = gameState.currentScene;
    if (scene == ScenePlay) HoldGameKeys(AutoplayKeys());
    if (scene == SceneResult && ++resultFrames > 340 && resultFrames < 344) SetHeadlessKey(enter, true);
    // On the song select: the library's one chart handed over, as the wheel's box does.
    if (scene == SceneSelect && !played && ++selectFrames == 30) {
      int song = -1, chart = -1;
      const LibrarySong* listed = ShelfSongAt(0);
      ASSERT_NE(listed, nullptr);
      ASSERT_TRUE(FindShelfChart(ChartKey(listed->charts[0].identity), &song, &chart));
      gameState.songSelection = {-1, 1, song, chart};
      LoadSongMusic();
      gameState.currentScene = ScenePlay;
      played = true;
    }
  };
  hooks.presented = [&](int, const uint32_t*) {
    if (!played || gameState.currentScene != SceneSelect) return;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
    shown = StatusLine();
    if (OnTheBoard(shown) || shown.rfind("Last play: refused", 0) == 0) RequestHeadlessQuit();
  };
  SetHeadlessHooks(hooks);
  SetHeadlessFrameLimit(30000);
  SelectHost(recorder.get());
  RunGame();
  SetHeadlessHooks({});
  UseHeadlessHost();
  EndScoreClient();
  CloseShelf();
  EXPECT_EQ(shown, "Last play: on the board at rank 1");
  EXPECT_EQ(game.OutboxFiles(), 0u);
  // The board the game's play went to: its chart's, with the points the game gave it.
  httplib::Client client(server->url);
  const auto index = client.Get("/");
  ASSERT_TRUE(index);
  const size_t at = index->body.find("href=\"/library/");
  ASSERT_NE(at, std::string::npos) << index->body;
  const std::string link = index->body.substr(at + 6, index->body.find('"', at + 6) - at - 6);
  const auto board = client.Get(link);
  ASSERT_TRUE(board);
  EXPECT_NE(board->body.find("Sora"), std::string::npos) << board->body;
  EXPECT_NE(board->body.find("8,000"), std::string::npos) << "16 Greats\n" << board->body;
}

// A TLS server of the test's own, its certificate made by openssl for localhost.
struct TlsServer {
  TempDir files;
  std::unique_ptr<httplib::SSLServer> https;
  std::thread thread;
  int port = 0;
  bool Start() {
    const CommandRun made = RunCommand(
        "openssl req -x509 -newkey rsa:2048 -nodes -days 2 -subj /CN=localhost"
        " -addext subjectAltName=DNS:localhost -keyout " + files / "key.pem" + " -out " +
        files / "cert.pem" + " 2>&1");
    if (made.status != 0) return false;
    https = std::make_unique<httplib::SSLServer>((files / "cert.pem").c_str(), (files / "key.pem").c_str());
    https->Post("/api/plays", [](const httplib::Request&, httplib::Response& res) {
      res.status = 202;
      res.set_content("{\"id\":7}", "application/json");
    });
    port = https->bind_to_any_port("127.0.0.1");
    thread = std::thread([this] { https->listen_after_bind(); });
    return port > 0 && https->is_valid();
  }
  ~TlsServer() {
    if (https) https->stop();
    if (thread.joinable()) thread.join();
  }
};

TEST(PlaySender, HttpsTrustsACertificateOnlyThroughTheCaFile) {
  TlsServer tls;
  ASSERT_TRUE(tls.Start());
  const std::string url = "https://localhost:" + std::to_string(tls.port) + "/api/plays";
  const std::atomic<bool> stop{false};
  PlaySender sender;
  std::string error;
  ASSERT_TRUE(sender.Start("", "lumaroc/test", error)) << error;
  const ServerAnswer refused = sender.Exchange(url, "{}", stop);
  EXPECT_EQ(refused.status, 0);
  EXPECT_NE(refused.error.find("certificate"), std::string::npos) << refused.error;

  ASSERT_TRUE(sender.Start(tls.files / "cert.pem", "lumaroc/test", error)) << error;
  const ServerAnswer taken = sender.Exchange(url, "{}", stop);
  EXPECT_EQ(taken.status, 202) << taken.error;
  EXPECT_EQ(taken.body, "{\"id\":7}");

  // A file that holds no certificate is said to be wrong at the start, not at the first play.
  EXPECT_FALSE(sender.Start(tls.files / "key.pem", "lumaroc/test", error));
  EXPECT_NE(error.find("score_ca_file"), std::string::npos) << error;
}

}  // namespace
