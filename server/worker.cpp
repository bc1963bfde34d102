/*
 * Runs the worker's loop: get a connection, lease one play, choose how to check it, write the
 * result, start again. One database handle serves all these steps, and Connected restores it
 * before each lease and after a failed write. The stop flag is read between steps and during
 * pauses; a check under way does not see it.
 */
#include "worker.h"

#include <chrono>
#include <thread>

#include "board_store.h"
#include "database.h"
#include "play_check.h"
#include "server_log.h"

namespace {

// Sleeps in steps of 20 ms so that a stop is noticed soon, not after a whole five-second retry
// wait.
void Pause(std::atomic<bool>& stop, int milliseconds) {
  for (int waited = 0; waited < milliseconds && !stop.load(); waited += 20)
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
}

// Connects, waiting for the database while it is away (it may be restarting).
bool Connected(Database& db, const ServerConfig& config, std::atomic<bool>& stop) {
  int wait = 100;
  while (!stop.load()) {
    if (db.Connected()) return true;
    std::string error;
    if (db.Connect(config.database, error)) {
      LogEvent("info", "database_connected");
      return true;
    }
    LogEvent("warning", "database_unreachable", {{"error", error}, {"retry_ms", wait}});
    Pause(stop, wait);
    // Doubles the wait up to a ceiling: 100, 200, 400, 800, 1600, 3200, then 5000 ms.
    wait = std::min(wait * 2, 5000);
  }
  return false;
}

}  // namespace

int RunWorker(const ServerConfig& config, const std::vector<ContentFacts>& contents,
              const std::vector<std::string>& scratchFolders, std::atomic<bool>& stop) {
  Database db;
  CheckLimits limits;
  limits.cpuMilliseconds = config.checkCpuMilliseconds;
  LogEvent("info", "worker_started", {{"worker", config.workerName}});
  while (Connected(db, config, stop)) {
    std::string error;
    const std::optional<LeasedPlay> leased =
        LeaseNextPlay(db, config.workerName, config.leaseSeconds, config.maxAttempts, error);
    if (!leased) {
      if (!error.empty()) LogEvent("warning", "lease_failed", {{"error", error}});
      // No error means there was no play to lease, so ask again soon; a failure waits longer.
      Pause(stop, error.empty() ? 100 : 500);
      continue;
    }
    // contents.size() stands for no match. The index found also picks the scratch folder, so both
    // vectors must keep the same order.
    size_t which = contents.size();
    for (size_t i = 0; i < contents.size(); ++i)
      if (contents[i].digest == leased->content) which = i;
    CheckedPlay checked;
    if (leased->isLibrary && !scratchFolders.empty()) {
      // A library chart is played in the game of the first content, over a songs folder of its own.
      if (!RulesVersionKnown(leased->rules))
        checked.refusal = "rules version " + std::to_string(leased->rules) + " is unknown";
      else
        checked = CheckLibraryPlay(scratchFolders.front(), leased->library, leased->keyLog,
                                   leased->rules, limits);
    } else if (which == contents.size() || leased->isLibrary) {
      // A library play gets here only when there are no scratch folders. A refusal is still
      // written below as the play's result.
      checked.refusal = "content unknown";
    } else if (!RulesVersionKnown(leased->rules)) {
      checked.refusal = "rules version " + std::to_string(leased->rules) + " is unknown";
    } else {
      checked = CheckPlay(scratchFolders[which], contents[which], leased->keyLog, leased->playIndex,
                          leased->rules, limits);
    }
    // The result is written while the lease holds: a database away for a moment is waited for,
    // and a lease lost meanwhile leaves the play to whoever holds it now.
    bool written = false;
    for (int attempt = 0; attempt < 20 && !stop.load(); ++attempt) {
      written = FinishPlay(db, leased->id, config.workerName, checked, error);
      // A failure without an error text means the lease is gone, so another try is pointless.
      if (written || error.empty()) break;
      LogEvent("warning", "result_not_written", {{"play", leased->id}, {"error", error}});
      // A fresh handle makes Connected dial again instead of accepting the old connection as still
      // good.
      db = Database();
      if (!Connected(db, config, stop)) break;
    }
    LogEvent("info", written ? "play_checked" : "lease_lost",
             {{"play", leased->id}, {"worker", config.workerName},
              {"accepted", checked.accepted}, {"refusal", checked.refusal},
              {"points", checked.points}, {"frames", checked.framesRun}});
  }
  LogEvent("info", "worker_stopped", {{"worker", config.workerName}});
  return 0;
}
