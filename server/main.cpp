// lumaroc-server: the score server's HTTP front end, checking workers and admin commands.
#include <signal.h>
#include <sodium.h>
#include <sys/resource.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "board_store.h"
#include "command_line.h"
#include "content_facts.h"
#include "database.h"
#include "front_end.h"
#include "os/number_text.h"
#include "server_config.h"
#include "server_log.h"
#include "worker.h"

namespace {

constexpr char kTool[] = "lumaroc-server";

// Set by the signal handler and handed to ServeFrontEnd or RunWorker; it is atomic because the
// handler can interrupt any thread.
std::atomic<bool> stopAsked{false};

// A signal handler may do little more than store a flag: logging or freeing memory here could
// deadlock in the thread it interrupted.
void AskStop(int) { stopAsked = true; }

// No SA_RESTART is set, so a blocking call interrupted by a stop signal can return EINTR instead
// of resuming. With SIGPIPE ignored, writing to a connection the peer has closed fails with EPIPE
// instead of ending the process.
void CatchStopSignals() {
  struct sigaction action {};
  action.sa_handler = AskStop;
  sigemptyset(&action.sa_mask);
  sigaction(SIGTERM, &action, nullptr);
  sigaction(SIGINT, &action, nullptr);
  signal(SIGPIPE, SIG_IGN);
}

// Every content folder of the config read, each in a scratch copy of this process's own.
bool ReadContents(const ServerConfig& config, std::vector<ContentFacts>& contents,
                  std::vector<std::string>& scratch, std::string& error) {
  if (config.content.empty()) {
    error = "no content folder is set (content = FOLDER)";
    return false;
  }
  for (const std::string& folder : config.content) {
    const std::string copy = MakeScratchFolder(folder, error);
    if (copy.empty()) return false;
    // Recorded before the facts are read, so that main removes the copy even when reading them
    // fails. On success scratch[i] is the copy behind contents[i].
    scratch.push_back(copy);
    ContentFacts facts;
    if (!ReadContentFacts(copy, facts, error)) return false;
    // The facts are read from the copy but keep the configured folder's name.
    facts.folder = folder;
    LogEvent("info", "content", {{"folder", folder}, {"digest", facts.digest}});
    contents.push_back(std::move(facts));
  }
  return true;
}

int Migrate(const ServerConfig& config) {
  Database db;
  std::string error;
  int version = 0;
  if (!db.Connect(config.database, error) || !MigrateDatabase(db, version, error))
    return Failure(kTool, error);
  LogEvent("info", "schema", {{"version", version}});
  return 0;
}

// Checks the words before connecting, so a mistyped command ends in a usage error without reaching
// the database. words[0] is "admin" itself, which makes "admin remove-play 12" three words.
int Admin(const ServerConfig& config, const std::vector<std::string>& words) {
  Database db;
  std::string error;
  if (words.size() < 2) return UsageError(kTool, "admin needs remove-play ID, remove-player NAME or plays --rules N");
  const std::string& what = words[1];
  if ((what == "remove-play" || what == "remove-player") && words.size() != 3)
    return UsageError(kTool, "admin " + what + " needs one value");
  long id = 0;
  int rules = 0;
  if (what == "remove-play" && !ParseWholeNumber(words[2], 1, 1L << 62, id))
    return UsageError(kTool, "'" + words[2] + "' is not a play number");
  // The size test comes first because the tests after it index words[2] and words[3].
  if (what == "plays" && (words.size() != 4 || words[2] != "--rules" || !ParseWholeNumber(words[3], 1, 1000000, rules)))
    return UsageError(kTool, "admin plays needs --rules N");
  // Past this check, the last else below can only mean plays.
  if (what != "remove-play" && what != "remove-player" && what != "plays")
    return UsageError(kTool, "no admin command '" + what + "'");
  if (!db.Connect(config.database, error)) return Failure(kTool, error);
  if (what == "remove-play") {
    if (!RemovePlay(db, id, error)) return Failure(kTool, error);
    std::printf("play %ld removed\n", id);
  } else if (what == "remove-player") {
    if (!RemovePlayer(db, words[2], error)) return Failure(kTool, error);
    std::printf("player %s removed\n", words[2].c_str());
  } else {
    // An empty list is a valid answer that prints just the heading, so a failure is told by the
    // error text.
    const std::vector<PlayDetails> plays = ListPlaysByRules(db, rules, error);
    if (!error.empty()) return Failure(kTool, error);
    std::printf("id\tplayer\tstate\tsong\tlevel\tpoints\tremoved\n");
    for (const PlayDetails& p : plays)
      std::printf("%lld\t%s\t%s\t%d\t%d\t%d\t%s\n", p.id, p.player.c_str(), p.state.c_str(), p.song,
                  p.level, p.points, p.removed ? "yes" : "no");
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (AnswersHelp(argc, argv, ServerUsage())) return 0;
  ServerConfig config;
  std::vector<std::string> words;
  std::string error;
  if (!ReadServerConfig(argc, argv, config, words, error)) return UsageError(kTool, error);
  if (words.empty()) return UsageError(kTool, "no command: serve, work, migrate or admin");
  if (sodium_init() < 0) return Failure(kTool, "libsodium cannot start");
  const std::string& command = words[0];
  if (command == "migrate") return words.size() == 1 ? Migrate(config) : UsageError(kTool, "migrate takes no words");
  if (command == "admin") return Admin(config, words);
  if (command != "serve" && command != "work") return UsageError(kTool, "no command '" + command + "'");
  if (words.size() != 1) return UsageError(kTool, command + " takes no words");

  // Caught before the contents are copied: a stop signal during the copying then sets the flag
  // instead of killing the process, and the scratch folders are still removed at the end. migrate
  // and admin have returned by now and keep the default signal behaviour.
  CatchStopSignals();
  if (command == "work") {
    if (config.workerName.empty()) {
      char host[256] = "worker";
      // The size passed leaves out the last byte, which stays zero, so a truncated host name is
      // still terminated. The process number keeps workers on one host apart.
      gethostname(host, sizeof host - 1);
      config.workerName = std::string(host) + "-" + std::to_string(getpid());
    }
    // A replay is bounded in memory as a whole process: a key log cannot make a worker take the
    // machine.
    if (config.workerMemoryMiB > 0) {
      rlimit limit{};
      // Widened before the shift because 2048 MiB is 2147483648 bytes, one more than a 32-bit int
      // holds.
      limit.rlim_cur = limit.rlim_max = static_cast<rlim_t>(config.workerMemoryMiB) << 20;
      setrlimit(RLIMIT_AS, &limit);
    }
  }
  std::vector<ContentFacts> contents;
  std::vector<std::string> scratch;
  int status = 1;
  if (!ReadContents(config, contents, scratch, error)) {
    status = Failure(kTool, error);
  } else if (command == "serve") {
    status = ServeFrontEnd(config, contents, stopAsked);
  } else {
    status = RunWorker(config, contents, scratch, stopAsked);
  }
  for (const std::string& folder : scratch) RemoveScratchFolder(folder);
  return status;
}
