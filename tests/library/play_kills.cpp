#include "play_kills.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <map>
#include <random>
#include <vector>

#include "library/library_index.h"
#include "library/play_store.h"
#include "library/song_library.h"
#include "test_support.h"

namespace {

// What the child tells the parent of each play whose save returned.
struct Told {
  int64_t id;
  int32_t round, play;
  int32_t saved;  // 1: Save returned true; 0: it returned false (no play to look for)
};

// The play the child saves as its play-th of round: its fields and a key log of 100 to 6,000
// bytes, so that a save writes anything from part of a page to several.
PlayRecord PlayOf(int32_t round, int32_t play) {
  std::mt19937 random(static_cast<uint32_t>(round * 100003 + play));
  PlayRecord record;
  record.date = "2027-01-03T12:00:00Z";
  record.chart.fileHash[0] = static_cast<uint8_t>(round);
  record.chart.fileHash[1] = static_cast<uint8_t>(play);
  record.chart.position = 1 + play % 4;
  record.difficulty = "Hard";
  record.greats = round;
  record.goods = play;
  record.points = static_cast<int32_t>(random() % 500000);
  record.grade = static_cast<int32_t>(random() % 10);
  const size_t size = 100 + random() % 5900;
  std::string log = "# rules: 1\n";
  while (log.size() < size) log += std::to_string(random() % 100000) + " +UP\n";
  record.keyLog.assign(log.begin(), log.end());
  return record;
}

bool SamePlay(const PlayRecord& a, const PlayRecord& b) {
  return a.id == b.id && a.date == b.date && a.chart == b.chart && a.difficulty == b.difficulty &&
         a.greats == b.greats && a.goods == b.goods && a.misses == b.misses && a.points == b.points &&
         a.grade == b.grade && a.keyLog == b.keyLog;
}

// The child: the game's two databases open, an index update and a play saved, for ever.
[[noreturn]] void SaveForever(const std::filesystem::path& data, int32_t round, int tell, long sizeLimit) {
  if (sizeLimit >= 0) {
    signal(SIGXFSZ, SIG_IGN);  // a write past the limit then fails as on a full disk
    const rlimit limit{static_cast<rlim_t>(sizeLimit), static_cast<rlim_t>(sizeLimit)};
    if (setrlimit(RLIMIT_FSIZE, &limit) != 0) _exit(2);
  }
  PlayStore plays;
  LibraryIndex index;
  std::string notice, error;
  // A full disk may leave no room to open them: the game goes on without its library then, and
  // the child waits for its kill. A database set aside is a fault, full disk or not.
  auto open = [&](auto& db, const char* name) {
    const bool opened = db.Open(data / name, &notice, &error);
    if (!notice.empty()) _exit(5);
    if (!opened && sizeLimit < 0) _exit(3);
    if (!opened)
      for (;;) pause();
  };
  open(plays, kLibraryPlaysName);
  open(index, kLibraryIndexName);
  for (int32_t play = 0;; ++play) {
    ChartFileFacts facts;
    facts.title = "Song " + std::to_string(play);
    facts.size = play;
    facts.charts.resize(1 + play % 4);
    index.Update({{"songs/" + std::to_string(play % 50) + ".sm", facts}}, {}, &error);
    PlayRecord record = PlayOf(round, play);
    const Told told{0, round, play, plays.Save(&record, &error) ? 1 : 0};
    Told sent = told;
    sent.id = record.id;
    if (write(tell, &sent, sizeof sent) != static_cast<ssize_t>(sizeof sent)) _exit(4);
  }
}

int64_t FileSize(const std::filesystem::path& path) {
  std::error_code error;
  const auto size = std::filesystem::file_size(path, error);
  return error ? 0 : static_cast<int64_t>(size);
}

}  // namespace

PlayKillFigures KillPlaySaves(const PlayKillOptions& options) {
  const auto started = std::chrono::steady_clock::now();
  TempDir dir;
  const std::filesystem::path data = dir.path() / "data";
  MakeDirs(data);
  std::mt19937 random(options.seed);
  std::uniform_int_distribution<int> delayMicroseconds(0, 20000);
  std::map<int64_t, PlayRecord> told;  // every play whose save returned, by its id
  PlayKillFigures figures;
  for (int round = 0; round < options.rounds && figures.fault.empty(); ++round) {
    long limit = -1;
    if (options.fullDisk) {
      const int64_t largest = std::max({FileSize(data / kLibraryPlaysName), FileSize(data / (std::string(kLibraryPlaysName) + "-wal")),
                                        FileSize(data / kLibraryIndexName), FileSize(data / (std::string(kLibraryIndexName) + "-wal"))});
      limit = static_cast<long>(std::uniform_int_distribution<int64_t>(largest / 2, largest + 65536)(random));
    }
    int pipeEnds[2];
    if (pipe(pipeEnds) != 0) break;
    std::fflush(nullptr);
    const pid_t child = fork();
    if (child < 0) break;
    if (child == 0) {
      close(pipeEnds[0]);
      SaveForever(data, round, pipeEnds[1], limit);
    }
    close(pipeEnds[1]);
    usleep(static_cast<useconds_t>(delayMicroseconds(random)));
    kill(child, SIGKILL);
    int status = 0;
    if (waitpid(child, &status, 0) != child) break;
    ++figures.rounds;
    if (WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) ++figures.kills;
    else
      figures.fault = "round " + std::to_string(round) + ": the child ended by itself (exit " +
                      std::to_string(WIFEXITED(status) ? WEXITSTATUS(status) : -1) + ": 3 a database would not open, 5 one was set aside)";
    Told one;
    while (read(pipeEnds[0], &one, sizeof one) == static_cast<ssize_t>(sizeof one)) {
      if (one.saved == 0) {
        ++figures.failedSaves;
        continue;
      }
      PlayRecord record = PlayOf(one.round, one.play);
      record.id = one.id;
      told[one.id] = record;
      ++figures.playsTold;
    }
    close(pipeEnds[0]);
    if (!figures.fault.empty()) break;

    // Both open as they are, and every play told is there as it was saved.
    PlayStore plays;
    LibraryIndex index;
    std::string notice, error;
    if (!plays.Open(data / kLibraryPlaysName, &notice, &error) || !notice.empty()) {
      figures.fault = "round " + std::to_string(round) + ": the plays: " + error + notice;
      break;
    }
    if (!index.Open(data / kLibraryIndexName, &notice, &error) || !notice.empty()) {
      figures.fault = "round " + std::to_string(round) + ": the index: " + error + notice;
      break;
    }
    const std::vector<PlayRecord> all = plays.All();
    figures.playsKept = static_cast<int64_t>(all.size());
    std::map<int64_t, const PlayRecord*> kept;
    for (const PlayRecord& play : all) kept[play.id] = &play;
    for (const auto& [id, play] : told) {
      const auto found = kept.find(id);
      if (found == kept.end() || !SamePlay(*found->second, play)) {
        figures.fault = "round " + std::to_string(round) + ": play " + std::to_string(id) +
                        (found == kept.end() ? " is lost" : " is not as it was saved");
        break;
      }
    }
  }
  figures.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
  return figures;
}

std::string DescribePlayKills(const PlayKillFigures& f) {
  char line[512];
  std::snprintf(line, sizeof line,
                "%d kills in %d rounds of saves (%.1f s): %lld plays saved and told, %lld in the store, %d saves "
                "refused by a full disk; %s",
                f.kills, f.rounds, f.seconds, static_cast<long long>(f.playsTold), static_cast<long long>(f.playsKept),
                f.failedSaves, f.fault.empty() ? "none lost, both databases open" : f.fault.c_str());
  return line;
}
