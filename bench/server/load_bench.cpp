// The score server under load: the whole server on loopback (a private PostgreSQL, the front end
// and four workers, started by scripts/score-server.sh), 50 clients sending 2,000 signed plays the
// game recorded, every one checked. Beside it, in the same run and against the same PostgreSQL,
// the same rows inserted bare by 50 connections: what storing costs without the server.
// Prints the submissions' p50 and p99 latency beside the bare insert's, and the check rate.
// Usage: load-bench GAME_FOLDER (holding load.fds)
#include <sodium.h>

#include <httplib.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "bench_report.h"
#include "content_facts.h"
#include "core/rules_version.h"
#include "database.h"
#include "recorded_play.h"
#include "score_server_process.h"
#include "submission.h"

namespace {

// Measures how long signed plays take to be accepted over HTTP and how fast they are then checked,
// with direct database inserts as the yardstick. One recorded session becomes a batch of
// submissions per client, all built and signed before the server starts, so neither cost enters
// the timings. Client threads post their batches, then the main thread polls the plays table until
// the accepted ones are settled. Only after that do the bare inserts run, so they don't compete
// with the checking. Both sets of threads append their timings under one mutex, and the results
// are read after the joins.
constexpr int kClients = 50;
constexpr int kEach = 40;  // 2,000 in all

// Each client's plays, signed by its own key: the session with a comment of its own.
std::vector<std::vector<Submission>> MakeSubmissions(const std::string& digest, const std::string& keyLog) {
  std::vector<std::vector<Submission>> all(kClients);
  for (int c = 0; c < kClients; ++c) {
    uint8_t publicKey[crypto_sign_PUBLICKEYBYTES], secret[crypto_sign_SECRETKEYBYTES];
    crypto_sign_keypair(publicKey, secret);
    for (int k = 0; k < kEach; ++k) {
      Submission s;
      s.player = "bench " + std::to_string(c);
      s.gameVersion = "1.0.0";
      s.rules = kRulesVersion;
      s.content = digest;
      // The added line makes the forty logs of one client differ, from "# bench 0" to "# bench
      // 39". The same forty texts recur for the other clients, under another player and key.
      s.keyLog = keyLog + "# bench " + std::to_string(k) + "\n";
      // Signing follows the assignments, so the signature is made from the finished submission.
      SignSubmission(s, secret);
      all[static_cast<size_t>(c)].push_back(std::move(s));
    }
  }
  return all;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fputs("usage: load-bench GAME_FOLDER\n", stderr);
    return 2;
  }
  // sodium_init returns 1 when the library is already initialised, so only a negative value is a
  // failure. It must come before the key pairs are made.
  if (sodium_init() < 0) return 1;
  std::string error;
  const std::string scratch = MakeScratchFolder(argv[1], error);
  ContentFacts facts;
  if (scratch.empty() || !ReadContentFacts(scratch, facts, error)) {
    std::fprintf(stderr, "load-bench: %s\n", error.c_str());
    return 1;
  }
  // The scratch copy serves only to read the facts; the recording and the server take the folder
  // given on the command line.
  RemoveScratchFolder(scratch);
  const std::string keyLog = RecordAutoplaySession(argv[1], 0, 1, true);
  const auto submissions = MakeSubmissions(facts.digest, keyLog);

  ScoreServerProcess server;
  // The limits are set beyond what this run can send: 40 plays per key, and 2,000 from the single
  // loopback address.
  if (!server.Start(LUMAROC_SOURCE_DIR "/scripts/score-server.sh", LUMAROC_SERVER_PROGRAM, argv[1],
                    {"http_threads = 64", "submissions_per_minute_per_key = 100000",
                     "requests_per_minute_per_address = 1000000"},
                    4) ||
      server.url.empty()) {
    std::fputs("load-bench: the score server did not start\n", stderr);
    return 1;
  }
  const std::string url = server.url, database = server.database;

  // The submissions, 50 clients at once.
  std::mutex lock;
  std::vector<double> latencies;
  std::atomic<int> refused{0};
  std::map<std::string, int> notTaken;  // what answered the submissions not taken
  const double sendStart = WallMs();
  std::vector<std::thread> clients;
  for (int c = 0; c < kClients; ++c) {
    clients.emplace_back([&, c] {
      httplib::Client client(url);
      client.set_read_timeout(60, 0);
      for (const Submission& s : submissions[static_cast<size_t>(c)]) {
        const double start = WallMs();
        const auto answer = client.Post("/api/plays", SubmissionJson(s), "application/json");
        // The time is taken before the lock, so waiting for another client's bookkeeping isn't
        // counted. Building the JSON is.
        const double ms = WallMs() - start;
        std::lock_guard<std::mutex> hold(lock);
        latencies.push_back(ms);
        // Only 202 counts as taken. A failed connection leaves no answer, so that is tested before
        // the status is read. The latency of a submission not taken stays among the samples.
        if (!answer || answer->status != 202) {
          ++refused;
          // The status and the first 80 characters of the body form the key, so equal answers add
          // up to one line of the report.
          ++notTaken[answer ? std::to_string(answer->status) + " " + answer->body.substr(0, 80)
                            : httplib::to_string(answer.error())];
        }
      }
    });
  }
  for (std::thread& t : clients) t.join();
  const double sendMs = WallMs() - sendStart;

  // Every play checked.
  Database db;
  if (!db.Connect(database, error)) {
    std::fprintf(stderr, "load-bench: %s\n", error.c_str());
    return 1;
  }
  int checked = 0;
  // The ten minutes run from the first submission, not from the end of sending. On running out,
  // the loop leaves the last count in checked, and the exit code tells.
  while (WallMs() - sendStart < 600000) {
    const QueryResult r = db.Run("SELECT count(*) FROM plays WHERE state IN ('board', 'refused')");
    // A failed query counts as zero, so the loop polls again.
    checked = r.ok ? std::atoi(r.At(0, 0).c_str()) : 0;
    // Submissions not taken are not waited for: with 3 of them, 1,997 settled plays end the wait.
    if (checked >= kClients * kEach - refused) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  const double checkMs = WallMs() - sendStart;
  const QueryResult onBoard = db.Run("SELECT count(*) FROM plays WHERE state = 'board'");

  // The same rows inserted bare, 50 connections at once.
  db.Run("CREATE TABLE bare_plays (id BIGSERIAL PRIMARY KEY, player TEXT, key_log TEXT, signature BYTEA)");
  std::vector<double> bare;
  std::vector<std::thread> inserters;
  for (int c = 0; c < kClients; ++c) {
    inserters.emplace_back([&, c] {
      // One connection per thread, matching the clients in number. A thread that can't connect
      // adds no samples.
      Database own;
      std::string why;
      if (!own.Connect(database, why)) return;
      for (const Submission& s : submissions[static_cast<size_t>(c)]) {
        const double start = WallMs();
        own.Run("INSERT INTO bare_plays (player, key_log, signature) VALUES ($1, $2, $3)",
                {QueryValue::Text(s.player), QueryValue::Text(s.keyLog),
                 QueryValue::Bytes(std::string(s.signature.begin(), s.signature.end()))});
        const double ms = WallMs() - start;
        std::lock_guard<std::mutex> hold(lock);
        bare.push_back(ms);
      }
    });
  }
  for (std::thread& t : inserters) t.join();
  // The inserts go to the database this server run provided, so the stop waits for their threads
  // to finish.
  server.Stop();

  const int total = kClients * kEach;
  for (const auto& [what, count] : notTaken) std::fprintf(stderr, "load-bench: %d answered %s\n", count, what.c_str());
  const double p99 = Percentile(latencies, 0.99), bareP99 = Percentile(bare, 0.99);
  BenchRow("submissions sent (50 clients)", total, "plays", std::to_string(refused.load()) + " not taken");
  BenchRow("submission latency, p50", Percentile(latencies, 0.5), "ms", "bare insert p50 " + std::to_string(Percentile(bare, 0.5)).substr(0, 5) + " ms");
  BenchRow("submission latency, p99", p99, "ms", "bare insert p99 " + std::to_string(bareP99).substr(0, 5) + " ms");
  BenchRow("submission p99 over bare insert p99", p99 / bareP99, "x", "the same rows, the same PostgreSQL");
  BenchRow("submissions a second", total * 1000.0 / sendMs, "plays", "50 clients on loopback");
  BenchRow("plays checked", checked, "plays", (onBoard.ok ? onBoard.At(0, 0) : "?") + " on the board");
  // The time includes the sending: 2,000 plays settled 20,000 ms after the first submission give
  // 100 a second.
  BenchRow("check rate, 4 workers", checked * 1000.0 / checkMs, "plays/s", "from the first submission to the last check");
  // Submissions not taken don't fail the run by themselves; taken plays still unsettled at the
  // deadline do.
  return checked >= total - refused ? 0 : 1;
}
