/*
 * Serves the boards over HTTP: submissions come in as signed bodies and are stored in the
 * database, and the other routes read the database and answer with JSON, HTML pages, text or an
 * image. A request first passes the limit on its address, then reaches its route, which does its
 * database work through ThreadDatabases. The handlers run on several threads at once and share the
 * contents, which they only read, the two rate limits and the drawn graphs. Routes are registered
 * before the port is bound, and the call then blocks until the stop flag ends it.
 */
#include "front_end.h"

#include <httplib.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <functional>
#include <map>
#include <mutex>
#include <sstream>
#include <thread>

#include "board_pages.h"
#include "board_store.h"
#include "database.h"
#include "play_check.h"
#include "rate_limit.h"
#include "server_log.h"
#include "submission.h"
#include "timing_rows.h"

namespace {

using nlohmann::json;

// Each of the server's threads keeps a connection of its own, made again when it breaks (the
// database restarted); an operation that lost its connection is tried once more on a new one.
class ThreadDatabases {
 public:
  explicit ThreadDatabases(std::string conninfo) : conninfo_(std::move(conninfo)) {}
  // Runs the operation on this thread's connection and returns whether it succeeded. A failed
  // connect uses up one of the two attempts. When the connection breaks during the operation, the
  // operation runs again from its start, so it must bear running twice, even if the first run did
  // its work and only the answer was lost. A failure on a live connection stands and is not
  // repeated.
  bool Use(const std::function<bool(Database&)>& operation, std::string& error) {
    // One connection a thread, whatever the operation.
    thread_local Database db;
    for (int attempt = 0; attempt < 2; ++attempt) {
      if (!db.Connected() && !db.Connect(conninfo_, error)) continue;
      if (operation(db)) return true;
      if (!db.LostConnection()) return false;
    }
    return false;
  }

 private:
  std::string conninfo_;
};

void AnswerJson(httplib::Response& res, int status, const json& body) {
  res.status = status;
  res.set_content(body.dump() + "\n", "application/json");
}

void AnswerError(httplib::Response& res, int status, const std::string& reason) {
  AnswerJson(res, status, {{"error", reason}});
}

void AnswerPage(httplib::Response& res, int status, const std::string& html) {
  res.status = status;
  res.set_content(html, "text/html; charset=utf-8");
}

// The client's address: the connection's, or, behind a proxy the config trusts, the last address
// that proxy put into X-Forwarded-For.
std::string ClientAddress(const httplib::Request& req, const ServerConfig& config) {
  const bool trusted = std::find(config.trustedProxies.begin(), config.trustedProxies.end(),
                                 req.remote_addr) != config.trustedProxies.end();
  if (!trusted || !req.has_header("X-Forwarded-For")) return req.remote_addr;
  std::string forwarded = req.get_header_value("X-Forwarded-For");
  // The trusted proxy adds its entry at the end, and what stands before it came with the request.
  // "a, b" gives " b", and the erase below makes it "b".
  const size_t comma = forwarded.rfind(',');
  if (comma != std::string::npos) forwarded = forwarded.substr(comma + 1);
  forwarded.erase(0, forwarded.find_first_not_of(' '));
  // A header with nothing but spaces after the last comma falls back to the connection's address.
  return forwarded.empty() ? req.remote_addr : forwarded;
}

// The pointer leads into contents, so it holds only while that vector lives unchanged. Null when
// no content has this digest.
const ContentFacts* FindContent(const std::vector<ContentFacts>& contents, const std::string& digest) {
  for (const ContentFacts& c : contents)
    if (c.digest == digest) return &c;
  return nullptr;
}

// The timing graphs drawn so far, by play: the kit draws one at a time.
class TimingGraphs {
 public:
  // Gives the play's graph as PNG bytes, from memory when it was drawn before. The lock is held
  // through the drawing too, so requests for other graphs wait meanwhile. A graph is kept by play
  // id alone: if a play's timing changed, the old picture would go on being served until it is
  // dropped or the process ends.
  bool Get(const PlayDetails& play, std::string& png, std::string& error) {
    std::lock_guard<std::mutex> hold(lock_);
    auto it = drawn_.find(play.id);
    if (it != drawn_.end()) {
      png = it->second;
      return true;
    }
    char path[] = "/tmp/lumaroc-graph-XXXXXX.png";
    // The 4 is the length of ".png", which mkstemps leaves in place while it fills in the X's. It
    // creates the file, which reserves the name; the drawing then goes by path, so the descriptor
    // is closed at once.
    const int fd = mkstemps(path, 4);
    if (fd < 0) {
      error = "no room for the graph";
      return false;
    }
    close(fd);
    const bool drawn = WriteTimingGraph(path, ReadTimingCsv(play.timingCsv), error);
    if (drawn) {
      std::ifstream in(path, std::ios::binary);
      png.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    // Removed whether or not the drawing succeeded. A failure is not remembered either, so the
    // next request tries again.
    std::remove(path);
    if (!drawn) return false;
    // Keeps at most 256 graphs. The map is ordered by id, so the one dropped is the lowest play
    // id, not the one drawn longest ago.
    if (drawn_.size() >= 256) drawn_.erase(drawn_.begin());
    drawn_[play.id] = png;
    return true;
  }

 private:
  std::mutex lock_;
  std::map<long long, std::string> drawn_;
};

}  // namespace

int ServeFrontEnd(const ServerConfig& config, const std::vector<ContentFacts>& contents,
                  std::atomic<bool>& stop) {
  ThreadDatabases databases(config.database);
  RateLimit perAddress(config.requestsPerMinutePerAddress);
  RateLimit perKey(config.submissionsPerMinutePerKey);
  TimingGraphs graphs;

  httplib::Server server;
  const size_t threads = static_cast<size_t>(config.httpThreads);
  // The server takes ownership of the pool. Since a thread holds one database connection,
  // httpThreads also bounds how many connections the handlers open.
  server.new_task_queue = [threads] { return new httplib::ThreadPool(threads); };
  server.set_payload_max_length(static_cast<size_t>(config.maxBodyBytes));
  server.set_read_timeout(10, 0);
  server.set_write_timeout(10, 0);
  server.set_keep_alive_max_count(100);
  // The listening socket, seen as it is made: its backlog is raised once it listens (httplib's is
  // 5 connections, and a burst of clients past it waits a second for the system's retry).
  int listening = -1;
  server.set_socket_options([&listening](socket_t sock) {
    httplib::default_socket_options(sock);
    listening = sock;
  });

  // Runs before any route is matched, so pages, /health and paths that match nothing all count
  // towards the address's limit. Unhandled lets the request go on to its route; Handled ends it
  // with the 429.
  server.set_pre_routing_handler([&](const httplib::Request& req, httplib::Response& res) {
    if (perAddress.Allow(ClientAddress(req, config))) return httplib::Server::HandlerResponse::Unhandled;
    AnswerError(res, 429, "too many requests from this address: try again in a minute");
    return httplib::Server::HandlerResponse::Handled;
  });
  // httplib's own refusals (a body over the limit, a path that matches nothing) get a reason too.
  server.set_error_handler([](const httplib::Request&, httplib::Response& res) {
    // A route that refused a request has already written its reason, and this handler is called
    // for such answers as well. Without this line it would replace them with the general words
    // below.
    if (!res.body.empty()) return;
    const char* reason = res.status == 413   ? "the request is larger than the server takes"
                         : res.status == 404 ? "no such page"
                         : res.status == 400 ? "the request cannot be read"
                                             : "the request cannot be answered";
    AnswerError(res, res.status, reason);
  });
  server.set_exception_handler([](const httplib::Request&, httplib::Response& res, std::exception_ptr) {
    AnswerError(res, 500, "the server failed on this request");
  });

  server.Get("/health", [&](const httplib::Request&, httplib::Response& res) {
    std::string error;
    int schema = 0;
    // Asks for the version instead of only checking the connection, so "ok" means that a query
    // really ran. The schema number is the database's own, not the newest one this program knows.
    const bool ok = databases.Use(
        [&](Database& db) {
          QueryResult r = db.Run("SELECT coalesce(max(version), 0) FROM schema_migrations");
          if (r.ok) schema = std::atoi(r.At(0, 0).c_str());
          error = r.error;
          return r.ok;
        },
        error);
    if (!ok) return AnswerJson(res, 503, {{"status", "no database"}, {"error", error}});
    AnswerJson(res, 200, {{"status", "ok"}, {"schema", schema}, {"contents", contents.size()}});
  });

  // Takes a play in steps, and the first that fails decides the answer: 400 for a body that cannot
  // be read, 429 for a key over its limit, 422 for unknown rules or content, 403 for a signature
  // that does not match. Nothing touches the database before all of these have passed. The key's
  // limit can only come after the reading, because the key is in the body.
  server.Post("/api/plays", [&](const httplib::Request& req, httplib::Response& res) {
    Submission s;
    std::string reason;
    if (!ReadSubmission(req.body, s, reason)) return AnswerError(res, 400, reason);
    const std::string key = HexOf(s.publicKey.data(), s.publicKey.size());
    if (!perKey.Allow(key)) return AnswerError(res, 429, "too many submissions from this key: try again in a minute");
    if (!RulesVersionKnown(s.rules))
      return AnswerError(res, 422, "rules version " + std::to_string(s.rules) + " is unknown");
    // Only a play of built-in content must match a digest in contents; a library play goes on
    // without that lookup.
    if (!s.isLibrary && !FindContent(contents, s.content)) return AnswerError(res, 422, "content unknown");
    if (!SignatureHolds(s)) return AnswerError(res, 403, "signature does not match");
    StoredSubmission stored;
    std::string error;
    const bool ok = databases.Use(
        [&](Database& db) {
          stored = StoreSubmission(db, s);
          error = stored.error;
          // A refusal with a reason is a finished answer, so it counts as success here: it is not
          // tried again and does not become a 503. The 403 below picks it up from stored.
          return stored.ok || !stored.reason.empty();
        },
        error);
    if (!ok) {
      LogEvent("error", "submission_not_stored", {{"error", error}});
      return AnswerError(res, 503, "the database is not reachable: try again later");
    }
    if (!stored.ok) return AnswerError(res, 403, stored.reason);
    // The log gets the first 12 hex digits of the key and the key log's size, not the key log
    // itself.
    LogEvent("info", stored.duplicate ? "submission_repeated" : "submission_queued",
             {{"play", stored.id}, {"player", s.player}, {"key", key.substr(0, 12)},
              {"digest", ShortHex(SubmissionDigest(s))}, {"key_log_bytes", s.keyLog.size()},
              {"from", ClientAddress(req, config)}});
    // 202 says the play is taken but not yet decided, and status is where to ask for the outcome.
    // A repeated submission gets 200 with the id of the stored play.
    AnswerJson(res, stored.duplicate ? 200 : 202,
               {{"id", stored.id}, {"duplicate", stored.duplicate},
                {"status", "/api/plays/" + std::to_string(stored.id)}});
  });

  // At most 18 digits, so atoll cannot overflow: the largest long long has 19. A longer number
  // matches no route and gets the 404 of the error handler.
  server.Get(R"(/api/plays/(\d{1,18}))", [&](const httplib::Request& req, httplib::Response& res) {
    const long long id = std::atoll(req.matches[1].str().c_str());
    std::optional<PlayStatus> status;
    std::string error;
    if (!databases.Use([&](Database& db) { status = ReadPlayStatus(db, id, error); return error.empty(); }, error))
      return AnswerError(res, 503, "the database is not reachable: try again later");
    if (!status) return AnswerError(res, 404, "no such play");
    json body = {{"id", status->id}, {"state", status->state}};
    if (status->state == "refused") body["refusal"] = status->refusal;
    if (status->state == "board") body["rank"] = status->rank;
    AnswerJson(res, 200, body);
  });

  server.Get("/style.css", [](const httplib::Request&, httplib::Response& res) {
    res.set_content(kBoardStyleSheet, "text/css; charset=utf-8");
  });
  server.Get("/", [&](const httplib::Request&, httplib::Response& res) {
    std::vector<LibraryBoard> libraryBoards;
    std::string error;
    if (!databases.Use([&](Database& db) { libraryBoards = ReadLibraryBoards(db, "", error); return error.empty(); }, error))
      return AnswerPage(res, 503, MessagePage("Not now", "The database is not reachable: try again later."));
    AnswerPage(res, 200, IndexPage(contents, libraryBoards));
  });
  // The outer group is the board's whole key and the inner one the chart's position within it: for
  // /library/ followed by 64 hex digits and /3/9/120, the key is everything after /library/ and
  // the position is 3. The digit limits keep stoi in range.
  server.Get(R"(/library/([0-9a-f]{64}/(\d{1,4})/[09]/\d{1,5}))", [&](const httplib::Request& req, httplib::Response& res) {
    const std::string key = req.matches[1];
    const int position = std::stoi(req.matches[2]);
    std::vector<LibraryBoard> boards;
    std::vector<BoardRow> rows;
    std::string error;
    // Both reads are one operation, so a connection lost between them repeats both. The rows are
    // read only when the board exists, and an empty boards becomes the 404 below.
    if (!databases.Use([&](Database& db) {
          boards = ReadLibraryBoards(db, key, error);
          if (error.empty() && !boards.empty()) rows = ReadBoard(db, key, -1, position, 500, error);
          return error.empty();
        }, error))
      return AnswerPage(res, 503, MessagePage("Not now", "The database is not reachable: try again later."));
    if (boards.empty()) return AnswerPage(res, 404, MessagePage("No such board", "No play of this chart is on a board here."));
    AnswerPage(res, 200, LibraryBoardPage(boards.front(), rows));
  });
  server.Get(R"(/board/([0-9a-f]{64})/([0-4])/([12]))", [&](const httplib::Request& req, httplib::Response& res) {
    const ContentFacts* content = FindContent(contents, req.matches[1]);
    if (!content) return AnswerPage(res, 404, MessagePage("No such board", "This content has no boards here."));
    // The pattern lets through a single digit for each, 0 to 4 and 1 or 2, so stoi cannot fail
    // here.
    const int song = std::stoi(req.matches[2]), level = std::stoi(req.matches[3]);
    std::vector<BoardRow> rows;
    std::string error;
    if (!databases.Use([&](Database& db) { rows = ReadBoard(db, content->digest, song, level, 500, error); return error.empty(); }, error))
      return AnswerPage(res, 503, MessagePage("Not now", "The database is not reachable: try again later."));
    AnswerPage(res, 200, BoardPage(*content, song, level, rows));
  });

  // Shared by the four /play routes. When it returns false it has already written the 503 or 404
  // page, and the caller must return without touching res; when it returns true, play holds a
  // value.
  auto readPlay = [&](const httplib::Request& req, httplib::Response& res, std::optional<PlayDetails>& play) {
    const long long id = std::atoll(req.matches[1].str().c_str());
    std::string error;
    if (!databases.Use([&](Database& db) { play = ReadPlay(db, id, error); return error.empty(); }, error)) {
      AnswerPage(res, 503, MessagePage("Not now", "The database is not reachable: try again later."));
      return false;
    }
    if (!play) {
      AnswerPage(res, 404, MessagePage("No such play", "There is no play " + std::to_string(id) + "."));
      return false;
    }
    return true;
  };
  server.Get(R"(/play/(\d{1,18}))", [&](const httplib::Request& req, httplib::Response& res) {
    std::optional<PlayDetails> play;
    if (!readPlay(req, res, play)) return;
    // The rank is a nicety: a page without it beats no page.
    std::optional<PlayStatus> status;
    std::string error;
    // The result is ignored on purpose: when the read fails, status stays empty and the page is
    // given rank 0.
    databases.Use([&](Database& db) { status = ReadPlayStatus(db, play->id, error); return error.empty(); }, error);
    AnswerPage(res, 200, PlayPage(*play, FindContent(contents, play->content), status ? status->rank : 0));
  });
  server.Get(R"(/play/(\d{1,18})/keys.txt)", [&](const httplib::Request& req, httplib::Response& res) {
    std::optional<PlayDetails> play;
    if (!readPlay(req, res, play)) return;
    // The header makes a browser save the log, as play-12.keys for play 12, instead of showing it.
    res.set_header("Content-Disposition", "attachment; filename=\"play-" + std::to_string(play->id) + ".keys\"");
    res.set_content(play->keyLog, "text/plain; charset=utf-8");
  });
  server.Get(R"(/play/(\d{1,18})/timing.csv)", [&](const httplib::Request& req, httplib::Response& res) {
    std::optional<PlayDetails> play;
    if (!readPlay(req, res, play)) return;
    if (play->state != "board") return AnswerError(res, 404, "this play has no timing");
    res.set_content(play->timingCsv, "text/csv; charset=utf-8");
  });
  server.Get(R"(/play/(\d{1,18})/timing.png)", [&](const httplib::Request& req, httplib::Response& res) {
    std::optional<PlayDetails> play;
    if (!readPlay(req, res, play)) return;
    if (play->state != "board") return AnswerError(res, 404, "this play has no timing");
    std::string png, error;
    if (!graphs.Get(*play, png, error)) return AnswerError(res, 500, error);
    res.set_content(png, "image/png");
  });
  // The name as the path decodes to: a name may hold a '/', sent as %2F.
  server.Get(R"(/player/(.{1,400}))", [&](const httplib::Request& req, httplib::Response& res) {
    // The pattern counts bytes, not letters, so a name in UTF-8 reaches the limit of 400 with
    // fewer characters.
    const std::string name = req.matches[1];
    std::vector<PlayDetails> plays;
    bool known = false;
    std::string error;
    if (!databases.Use([&](Database& db) { plays = ReadPlayerPlays(db, name, known, error); return error.empty(); }, error))
      return AnswerPage(res, 503, MessagePage("Not now", "The database is not reachable: try again later."));
    // Decided by known and not by an empty list, so a known player without plays still gets a
    // page.
    if (!known) return AnswerPage(res, 404, MessagePage("No such player", "No player of that name is here."));
    AnswerPage(res, 200, PlayerPage(name, plays, contents));
  });

  // The last colon splits host from port: "localhost:9000" gives port 9000, and "localhost" alone
  // gives 8080. Port 0 lets the system choose a free one, and port then holds the one it chose.
  const size_t colon = config.listen.rfind(':');
  const std::string host = colon == std::string::npos ? config.listen : config.listen.substr(0, colon);
  const int wanted = colon == std::string::npos ? 8080 : std::atoi(config.listen.c_str() + colon + 1);
  const int port = wanted == 0 ? server.bind_to_any_port(host.c_str()) : (server.bind_to_port(host.c_str(), wanted) ? wanted : -1);
  if (port <= 0) {
    std::fprintf(stderr, "lumaroc-server: cannot listen on %s\n", config.listen.c_str());
    return 1;
  }
  if (listening >= 0) listen(listening, SOMAXCONN);
  if (!config.portFile.empty()) {
    // Written beside the file and renamed over it, so a reader sees the old content or the whole
    // number, never half of it. The stream is a temporary that closes at the end of its statement,
    // before the rename. By now the socket listens, so whoever reads the port can connect.
    const std::string temporary = config.portFile + ".new";
    std::ofstream(temporary) << port << "\n";
    std::rename(temporary.c_str(), config.portFile.c_str());
  }
  LogEvent("info", "listening", {{"address", host}, {"port", port}, {"threads", config.httpThreads}});
  // listen_after_bind blocks this thread, so another one looks at the flag every 50 ms and stops
  // the server.
  std::thread watcher([&] {
    while (!stop.load()) std::this_thread::sleep_for(std::chrono::milliseconds(50));
    server.stop();
  });
  const bool served = server.listen_after_bind();
  // When the listening ended by itself the flag is still false, and the watcher would loop forever
  // and the join never return.
  stop = true;
  watcher.join();
  LogEvent("info", "stopped");
  return served || stop ? 0 : 1;
}
