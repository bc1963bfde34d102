// The Windows game's side of the score server, under Wine. The player key's file and its access
// list; then the game on the headless host, its plays recorded by the session recorder and sent
// by the score client (libcurl through Schannel) to a real score server that the Linux side of
// the test started on this machine (PostgreSQL, the front end, two workers; see
// linux_score_server.sh), on the Linux build's own content: the server's replay on Linux puts
// the play on the board with the points the Windows game gave it. HTTPS goes through Schannel
// to a server of the Linux side whose certificate only a CA file vouches for: Wine checks a
// certificate against a CA file alone, so that the system's certificates refusing one is the
// Linux tests' to show.
#include <gtest/gtest.h>
#include <winsock2.h>
#include <windows.h>
#include <aclapi.h>
#include <sddl.h>

#include <atomic>
#include <filesystem>
#include <string>

#include "score_session.h"
#include "scores/outbox.h"
#include "scores/play_sender.h"
#include "scores/player_key.h"
#include "scores/score_client.h"
#include "test_support.h"

namespace {

namespace fs = std::filesystem;

// The user this process runs as, in the words of an access list.
std::wstring User() {
  HANDLE token = nullptr;
  EXPECT_TRUE(OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token));
  DWORD size = 0;
  GetTokenInformation(token, TokenUser, nullptr, 0, &size);
  std::string buffer(size, '\0');
  wchar_t* sid = nullptr;
  EXPECT_TRUE(GetTokenInformation(token, TokenUser, &buffer[0], size, &size));
  EXPECT_TRUE(ConvertSidToStringSidW(reinterpret_cast<TOKEN_USER*>(&buffer[0])->User.Sid, &sid));
  CloseHandle(token);
  const std::wstring user = sid;
  LocalFree(sid);
  return user;
}

// Whether an access list (SDDL) lets the user at the file, and nobody else but the system and the
// administrators (whom Windows lets at every file; Wine names the system in every list).
bool OwnerOnly(const std::wstring& sddl) {
  bool user = false;
  for (size_t at = sddl.find(L"(A;"); at != std::wstring::npos; at = sddl.find(L"(A;", at + 1)) {
    const size_t end = sddl.find(L')', at);
    const std::wstring ace = sddl.substr(at, end - at);
    const std::wstring trustee = ace.substr(ace.rfind(L';') + 1);
    if (trustee == User()) user = true;
    else if (trustee != L"SY" && trustee != L"BA") return false;
  }
  return user;
}

std::wstring AccessOf(const fs::path& path) {
  PSECURITY_DESCRIPTOR descriptor = nullptr;
  if (GetNamedSecurityInfoW(path.c_str(), SE_FILE_OBJECT, DACL_SECURITY_INFORMATION, nullptr, nullptr,
                            nullptr, nullptr, &descriptor) != ERROR_SUCCESS)
    return L"(unreadable)";
  wchar_t* text = nullptr;
  std::wstring sddl = L"(unreadable)";
  if (ConvertSecurityDescriptorToStringSecurityDescriptorW(descriptor, SDDL_REVISION_1,
                                                           DACL_SECURITY_INFORMATION, &text, nullptr)) {
    sddl = text;
    LocalFree(text);
  }
  LocalFree(descriptor);
  return sddl;
}

bool SetAccess(const fs::path& path, const wchar_t* sddl) {
  PSECURITY_DESCRIPTOR descriptor = nullptr;
  BOOL present = FALSE, defaulted = FALSE;
  PACL access = nullptr;
  if (!ConvertStringSecurityDescriptorToSecurityDescriptorW(sddl, SDDL_REVISION_1, &descriptor, nullptr))
    return false;
  std::wstring name = path.wstring();
  const bool set = GetSecurityDescriptorDacl(descriptor, &present, &access, &defaulted) &&
                   SetNamedSecurityInfoW(&name[0], SE_FILE_OBJECT,
                                         DACL_SECURITY_INFORMATION | UNPROTECTED_DACL_SECURITY_INFORMATION,
                                         nullptr, nullptr, access, nullptr) == ERROR_SUCCESS;
  LocalFree(descriptor);
  return set;
}

TEST(PlayerKey, IsMadeOnceOpenToItsOwnerOnly) {
  TempDir data;
  const fs::path key = data.path() / kPlayerKeyFileName;
  PlayerSecret first{}, again{};
  std::string error;
  ASSERT_TRUE(LoadOrMakePlayerKey(data.text(), first, error)) << error;
  EXPECT_TRUE(OwnerOnly(AccessOf(key))) << AccessOf(key);
  testing::internal::CaptureStderr();
  ASSERT_TRUE(LoadOrMakePlayerKey(data.text(), again, error)) << error;
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
  EXPECT_EQ(std::string(first.bytes, first.bytes + 64), std::string(again.bytes, again.bytes + 64));
  // A key file everyone may read is made private again; a damaged one is refused, never replaced.
  ASSERT_TRUE(SetAccess(key, L"D:(A;;FA;;;WD)"));
  ASSERT_FALSE(OwnerOnly(AccessOf(key))) << AccessOf(key);
  testing::internal::CaptureStderr();
  ASSERT_TRUE(LoadOrMakePlayerKey(data.text(), again, error)) << error;
  const std::string told = testing::internal::GetCapturedStderr();
  EXPECT_NE(told.find("it is now readable by its owner only"), std::string::npos) << told;
  EXPECT_TRUE(OwnerOnly(AccessOf(key))) << AccessOf(key);
  std::string text = ReadText(key);
  text[30] = text[30] == '0' ? '1' : '0';
  WriteBytes(key, text);
  EXPECT_FALSE(LoadOrMakePlayerKey(data.text(), again, error));
  EXPECT_EQ(ReadText(key), text);
}

// A line the Linux side wrote about its servers (linux_score_server.sh).
std::string LinuxSide(const std::string& name) {
  std::string line = ReadText(std::string(LUMAROC_LINUX_SERVERS "/") + name);
  while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.pop_back();
  return line;
}

// The score server the Linux side started, as Windows programs reach it: http://localhost:PORT.
std::string ServerUrl() { return LinuxSide("url"); }


// A name no run before took on the server: a name belongs to the first key that sends it.
std::string NewPlayer(const char* stem) {
  return stem + std::to_string(GetCurrentProcessId()) + "x" + std::to_string(GetTickCount64() % 100000);
}

// A page of the server, fetched by the game's own sender.
std::string Page(const std::string& url) {
  PlaySender sender;
  std::string error;
  EXPECT_TRUE(sender.Start("", "lumaroc/test", error)) << error;
  const std::atomic<bool> stop{false};
  const ServerAnswer answer = sender.Exchange(url, "", stop);
  EXPECT_EQ(answer.status, 200) << url << ": " << answer.error;
  return answer.body;
}

std::string Grouped(int n) {
  std::string digits = std::to_string(n), grouped;
  for (size_t i = 0; i < digits.size(); ++i) {
    if (i > 0 && (digits.size() - i) % 3 == 0) grouped += ',';
    grouped += digits[i];
  }
  return grouped;
}

TEST(ScoreClientUnderWine, APlayGoesOnTheLinuxBoardWithThePointsTheGameGaveIt) {
  const std::string url = ServerUrl();
  ASSERT_EQ(url.rfind("http://localhost:", 0), 0u) << url;
  PlayerGame game(LUMAROC_LINUX_GAME "/load.fds");
  const std::string player = NewPlayer("Wine");
  // Hands less exact than the autoplay's: its presses held back by 0 to 9 frames, a lag that
  // changes every few seconds, so that the play has Goods and Misses beside its Greats.
  uint32_t held[10] = {};
  const PlayHands late = [&held](int frame, uint32_t keys) {
    for (int i = 9; i > 0; --i) held[i] = held[i - 1];
    held[0] = keys;
    return held[(frame / 200) * 7 % 10];
  };
  SessionPlay played;
  bool lineDrawn = false;
  const std::string shown = PlaySession(game.folder.path(), game.Settings(url, player), OnTheBoard,
                                        &lineDrawn, &played, late);
  ASSERT_TRUE(OnTheBoard(shown)) << shown;
  EXPECT_TRUE(lineDrawn) << "the song select never drew the score line";
  EXPECT_EQ(game.OutboxFiles(), 0u);
  ASSERT_GT(played.points, 0);
  EXPECT_GT(played.great, 0);
  EXPECT_GT(played.good, 0);
  EXPECT_GT(played.miss, 0);
  // The player's page lists the play: its number and the points of the server's replay.
  const std::string listed = Page(url + "/player/" + player);
  const size_t link = listed.find("href=\"/play/");
  ASSERT_NE(link, std::string::npos) << listed;
  const size_t number = link + 12, end = listed.find('"', number);
  const std::string id = listed.substr(number, end - number);
  EXPECT_NE(listed.find("/play/" + id + "\">" + Grouped(played.points) + "</a>"), std::string::npos)
      << "the game gave " << played.points << " points; the board shows " << listed;
  const std::string page = Page(url + "/play/" + id);
  EXPECT_NE(page.find("<dt>Points</dt><dd>" + Grouped(played.points) + " of "), std::string::npos) << page;
  const std::string judged = std::to_string(played.great) + " Great, " + std::to_string(played.good) +
                             " Good, " + std::to_string(played.miss) + " Miss";
  EXPECT_NE(page.find(judged), std::string::npos) << judged << "\n" << page;
}

// A loopback port nobody listens on: one the system gave a socket that is closed again.
int ClosedPort() {
  WSADATA wsa;
  if (WSAStartup(MAKEWORD(2, 2), &wsa) != 0) return 0;
  const SOCKET probe = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  int size = sizeof address;
  int port = 0;
  if (bind(probe, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
      getsockname(probe, reinterpret_cast<sockaddr*>(&address), &size) == 0)
    port = ntohs(address.sin_port);
  closesocket(probe);
  WSACleanup();
  return port;
}

TEST(ScoreClientUnderWine, AServerUnreachableKeepsThePlayInTheOutboxUntilTheNextStart) {
  PlayerGame game(LUMAROC_LINUX_GAME "/load.fds");
  const std::string player = NewPlayer("Offline");
  const int port = ClosedPort();
  ASSERT_GT(port, 0);
  const std::string shown = PlaySession(
      game.folder.path(), game.Settings("http://localhost:" + std::to_string(port), player),
      [](const std::string& line) { return line.rfind("Last play: not sent yet", 0) == 0; });
  EXPECT_EQ(shown.rfind("Last play: not sent yet (", 0), 0u) << shown;
  ASSERT_EQ(game.OutboxFiles(), 1u);
  const std::vector<std::string> names = FolderNames(fs::path(game.data()) / kOutboxFolderName);
  OutboxPlay kept;
  ASSERT_TRUE(ReadOutboxFile(ReadText(fs::path(game.data()) / kOutboxFolderName / names[0]), kept));
  EXPECT_EQ(kept.player, player);
  EXPECT_EQ(kept.serverId, 0);
  EXPECT_NE(kept.keyLog.find("# rules: "), std::string::npos);

  // The next start, the Linux server there: the play is sent without another one played.
  ScopedWorkingDirectory in(game.folder.path());
  std::string error;
  ASSERT_TRUE(StartScoreClient(game.Settings(ServerUrl(), player), error)) << error;
  std::string line;
  EXPECT_TRUE(WaitReal([&] { return OnTheBoard(line = StatusLine()); })) << line;
  EndScoreClient();
  EXPECT_EQ(game.OutboxFiles(), 0u);
}

// Wine's Schannel checks a server's certificate only against a CA file; the Linux tests show
// that the system's certificates refuse one they do not know.
TEST(PlaySenderUnderWine, HttpsThroughSchannelTakesTheCertificateOfTheCaFileAndNoOther) {
  const std::string url = LinuxSide("tls/url") + "/";
  ASSERT_EQ(url.rfind("https://localhost:", 0), 0u) << url;
  const std::atomic<bool> stop{false};
  PlaySender sender;
  std::string error;
  ASSERT_TRUE(sender.Start(LUMAROC_LINUX_SERVERS "/tls/cert.pem", "lumaroc/test", error)) << error;
  const ServerAnswer taken = sender.Exchange(url, "", stop);
  EXPECT_EQ(taken.status, 200) << taken.error;
  EXPECT_EQ(taken.body, "{\"state\": \"ok\"}");
  ASSERT_TRUE(sender.Start(LUMAROC_LINUX_SERVERS "/tls/other.pem", "lumaroc/test", error)) << error;
  const ServerAnswer refused = sender.Exchange(url, "", stop);
  EXPECT_EQ(refused.status, 0);
  EXPECT_NE(refused.error.find("UNTRUSTED_ROOT"), std::string::npos) << refused.error;
}

}  // namespace
