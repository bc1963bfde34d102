#include "scores/score_client.h"

#include <sodium.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <set>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/rules_version.h"
#include "core/score_status.h"
#include "os/log.h"
#include "os/utf.h"
#include "platform/background_work.h"
#include "scores/built_in_content.h"
#include "scores/library_submission.h"
#include "scores/outbox.h"
#include "scores/play_sender.h"
#include "scores/player_key.h"
#include "scores/server_address.h"
#include "scores/submission.h"

namespace {

using Json = nlohmann::json;
using Clock = std::chrono::steady_clock;

// How long the thread waits: for a check under way, and after a failure (doubling to the most).
constexpr std::chrono::seconds kCheckPoll{2};
constexpr std::chrono::seconds kFirstRetry{5};
constexpr std::chrono::seconds kLongestRetry{60};

// A play left and not yet in the outbox; a library play with the song and chart it was of.
struct QueuedPlay {
  OutboxPlay play;
  bool library = false;
  LibrarySong song;
  LibraryChart chart;
};

struct Client {
  ScoreClientSettings settings;
  std::string content;  // the built-in content's digest
  PlaySender sender;
  Outbox outbox;
  std::mutex lock;  // guards queued and stop's wake-up
  std::condition_variable wake;
  std::vector<QueuedPlay> queued;  // plays left, not yet in the outbox
  std::atomic<bool> stop{false};
  std::thread thread;
  bool inlineWork = false;
  // Only the thread (or, inline, the game's own) touches what follows.
  bool haveKey = false;
  PlayerSecret secret{};
  uint64_t lastPlay = 0;  // the outbox's number of the last play: the score line tells its fate
  std::set<std::string> toldUnreadable;
  std::chrono::seconds retry = kFirstRetry;
};

std::unique_ptr<Client> client;

void TellLastPlay(const Client& c, const OutboxPlay& play, const std::string& line) {
  if (play.number == c.lastPlay) SetScoreStatus(("Last play: " + line).c_str());
}

std::string JsonText(const std::string& body, const char* field) {
  const Json object = Json::parse(body, nullptr, false);
  if (!object.is_object()) return {};
  const auto it = object.find(field);
  return it != object.end() && it->is_string() ? it->get<std::string>() : std::string();
}

long long JsonWhole(const std::string& body, const char* field) {
  const Json object = Json::parse(body, nullptr, false);
  if (!object.is_object()) return 0;
  const auto it = object.find(field);
  return it != object.end() && it->is_number_integer() ? it->get<long long>() : 0;
}

// A refusal is final: told once, in the log and on the score line, and the play leaves the outbox.
void Refused(Client& c, const OutboxPlay& play, const std::string& reason) {
  const std::string why = Printable(reason.empty() ? "no reason given" : reason, 200);
  ReportProblem("the score server refused play %d of a session (outbox play %llu): %s", play.play,
                static_cast<unsigned long long>(play.number), why.c_str());
  TellLastPlay(c, play, "refused: " + why);
  std::string error;
  if (!c.outbox.Remove(play, error)) ReportProblemOnce(error.c_str(), "%s", error.c_str());
}

void WriteQueued(Client& c) {
  std::vector<QueuedPlay> plays;
  {
    std::lock_guard<std::mutex> hold(c.lock);
    plays.swap(c.queued);
  }
  for (QueuedPlay& queued : plays) {
    OutboxPlay& play = queued.play;
    std::string error;
    if (queued.library) {
      Submission made;
      if (!SetLibraryChart(queued.song, queued.chart, made, error)) {
        ReportProblem("a library play is not sent to the score server: %s", error.c_str());
        continue;
      }
      play.isLibrary = true;
      play.library = std::move(made.library);
      play.content = made.content;
    }
    if (c.outbox.Add(play, error)) c.lastPlay = play.number;
    else ReportProblem("a play cannot be kept for the score server: %s", error.c_str());
  }
}

enum class Step { kDone, kWaiting, kOffline };

// Sends a play the server has not taken yet; kDone once it is taken or refused.
Step Submit(Client& c, OutboxPlay& play) {
  std::string error;
  if (!c.haveKey && !(c.haveKey = LoadOrMakePlayerKey(c.settings.dataFolder, c.secret, error))) {
    ReportProblemOnce(error.c_str(), "%s (no play is sent)", error.c_str());
    return Step::kOffline;
  }
  Submission s;
  s.player = play.player;
  s.gameVersion = play.gameVersion;
  s.rules = play.rules;
  s.content = play.content;
  s.isLibrary = play.isLibrary;
  s.library = play.library;
  s.play = play.play;
  s.keyLog = play.keyLog;
  SignSubmission(s, c.secret.bytes);
  const ServerAnswer answer =
      c.sender.Exchange(ScoreServerPath(c.settings.server, "/api/plays"), SubmissionJson(s), c.stop);
  if (answer.status == 200 || answer.status == 202) {
    const long long id = JsonWhole(answer.body, "id");
    if (id <= 0) return Step::kOffline;  // no answer of a score server's
    play.serverId = id;
    if (!c.outbox.Write(play, error)) ReportProblemOnce(error.c_str(), "%s", error.c_str());
    TellLastPlay(c, play, "sent");
    return Step::kWaiting;
  }
  if (answer.status >= 400 && answer.status < 500 && answer.status != 429) {
    Refused(c, play, JsonText(answer.body, "error"));
    return Step::kDone;
  }
  if (play.number == c.lastPlay)
    TellLastPlay(c, play, "not sent yet (" + Printable(answer.status ? "server answered " + std::to_string(answer.status) : answer.error, 60) + ")");
  return Step::kOffline;
}

// Asks how a play the server has taken fared; kDone once it is on the board or refused.
Step AskFate(Client& c, const OutboxPlay& play) {
  const ServerAnswer answer = c.sender.Exchange(
      ScoreServerPath(c.settings.server, "/api/plays/" + std::to_string(play.serverId)), "", c.stop);
  if (answer.status == 404) {
    Refused(c, play, "the server no longer knows the play");
    return Step::kDone;
  }
  if (answer.status != 200) return Step::kOffline;
  const std::string state = JsonText(answer.body, "state");
  if (state == "board") {
    TellLastPlay(c, play, "on the board at rank " + std::to_string(JsonWhole(answer.body, "rank")));
    std::string error;
    if (!c.outbox.Remove(play, error)) ReportProblemOnce(error.c_str(), "%s", error.c_str());
    return Step::kDone;
  }
  if (state == "refused") {
    Refused(c, play, JsonText(answer.body, "refusal"));
    return Step::kDone;
  }
  return Step::kWaiting;
}

// One pass over the outbox, oldest first; the time until the next pass (zero: none is due
// until a play comes).
std::chrono::seconds SendRound(Client& c) {
  WriteQueued(c);
  std::vector<std::string> unreadable;
  std::vector<OutboxPlay> plays = c.outbox.Plays(unreadable);
  for (const std::string& path : unreadable)
    if (c.toldUnreadable.insert(path).second)
      ReportProblem("%s: is no play of the outbox (left where it is)", path.c_str());
  if (c.lastPlay == 0 && !plays.empty()) c.lastPlay = plays.back().number;
  bool waiting = false;
  for (OutboxPlay& play : plays) {
    if (c.stop) break;
    const Step step = play.serverId == 0 ? Submit(c, play) : AskFate(c, play);
    if (step == Step::kOffline) {
      // In order: nothing after a play that could not go goes before it.
      const std::chrono::seconds wait = c.retry;
      c.retry = std::min(c.retry * 2, kLongestRetry);
      return wait;
    }
    waiting = waiting || step == Step::kWaiting;
  }
  c.retry = kFirstRetry;
  return waiting ? kCheckPoll : std::chrono::seconds(0);
}

void RunThread(Client& c) {
  std::chrono::seconds wait = SendRound(c);
  for (;;) {
    {
      std::unique_lock<std::mutex> hold(c.lock);
      auto ready = [&c] { return c.stop || !c.queued.empty(); };
      if (wait.count() == 0) c.wake.wait(hold, ready);
      else c.wake.wait_for(hold, wait, ready);
    }
    if (c.stop) break;
    wait = SendRound(c);
  }
  WriteQueued(c);
}

void Queue(QueuedPlay play) {
  {
    std::lock_guard<std::mutex> hold(client->lock);
    client->queued.push_back(std::move(play));
  }
  if (client->inlineWork) SendRound(*client);
  else client->wake.notify_one();
}

}  // namespace

bool StartScoreClient(const ScoreClientSettings& settings, std::string& error) {
  if (client) EndScoreClient();
  std::string problem = ScoreServerProblem(settings.server);
  if (!problem.empty()) {
    error = "score_server: " + problem;
    return false;
  }
  if (settings.player.empty()) {
    error = "score_server is set but player is not: set player = NAME to send plays";
    return false;
  }
  if (sodium_init() < 0) {
    error = "libsodium cannot be started";
    return false;
  }
  auto c = std::make_unique<Client>();
  c->settings = settings;
  BuiltInContent content;
  if (!ReadBuiltInContent(".", content, error) ||
      !c->sender.Start(settings.caFile, "lumaroc/" + settings.gameVersion, error) ||
      !c->outbox.Open(settings.dataFolder, error))
    return false;
  c->content = content.digest;
  // With the kit's work inline, so is this: each pass runs when a play is left, on the game's
  // thread, and no thread is started.
  c->inlineWork = BackgroundWorkInline();
  client = std::move(c);
  if (client->inlineWork) SendRound(*client);
  else client->thread = std::thread(RunThread, std::ref(*client));
  return true;
}

void QueuePlay(const std::string& keyLog, int playIndex) {
  if (!client) return;
  OutboxPlay play;
  play.player = client->settings.player;
  play.gameVersion = client->settings.gameVersion;
  play.rules = kRulesVersion;
  play.content = client->content;
  play.play = playIndex;
  play.keyLog = keyLog;
  QueuedPlay queued;
  queued.play = std::move(play);
  Queue(std::move(queued));
}

void QueueLibraryPlay(const std::string& playLog, const LibrarySong& song, const LibraryChart& chart) {
  if (!client) return;
  OutboxPlay play;
  play.player = client->settings.player;
  play.gameVersion = client->settings.gameVersion;
  play.rules = kRulesVersion;
  play.keyLog = playLog;  // the play's own log: its only play
  QueuedPlay queued;
  queued.play = std::move(play);
  queued.library = true;
  queued.song = song;
  queued.chart = chart;
  Queue(std::move(queued));
}

void EndScoreClient() {
  if (!client) return;
  {
    std::lock_guard<std::mutex> hold(client->lock);
    client->stop = true;
  }
  client->wake.notify_one();
  if (client->thread.joinable()) client->thread.join();
  WriteQueued(*client);
  sodium_memzero(client->secret.bytes, sizeof client->secret.bytes);
  client.reset();
  SetScoreStatus("");
}
