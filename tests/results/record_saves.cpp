/*
 * Forks one child per round, lets it save until SIGKILL, then compares the file byte for byte with
 * the two images it may hold. Parent and child build the same tables through KillTables, so the
 * parent knows the valid contents without hearing from the child. The file is carried from round
 * to round, and onDiskFirst tells the next child which table to start with, so that its first
 * finished save changes the file.
 */
#include "record_saves.h"

#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <random>

#include "record_fixture.h"
#include "results/record_file.h"
#include "test_support.h"

namespace {

// Two full tables; song 0 level 1 is the entry each save sets, its grade following from the
// score of 5000 possible points.
void KillTables(RecordTable& first, RecordTable& second) {
  first = {}, second = {};
  for (int s = 0; s < kSongCount; ++s)
    for (int l = 1; l <= 2; ++l) {
      // The scores differ throughout, so a file mixing scores of both tables equals neither: song
      // 2 level 1 is 2001 here and 7201 in the second.
      first.bestScore[s][l] = 1000 * s + l;
      first.bestGrade[s][l] = 1 + s;
      second.bestScore[s][l] = 7000 + 100 * s + l;
      second.bestGrade[s][l] = 9 - s;
    }
  first.bestScore[0][1] = 4500, first.bestGrade[0][1] = 8;    // 4500 of 5000
  second.bestScore[0][1] = 5000, second.bestGrade[0][1] = 9;  // 5000 of 5000
}

// The child: saves the tables in turn for ever, starting with the one not on the disk.
[[noreturn]] void SaveForever(const std::string& folder, bool onDiskFirst, long sizeLimit) {
  // _exit leaves without running the exit handlers inherited from the test process.
  if (chdir(folder.c_str()) != 0) _exit(2);
  if (sizeLimit >= 0) {
    signal(SIGXFSZ, SIG_IGN);  // a write past the limit then fails as on a full disk
    const rlimit limit{static_cast<rlim_t>(sizeLimit), static_cast<rlim_t>(sizeLimit)};
    if (setrlimit(RLIMIT_FSIZE, &limit) != 0) _exit(2);
  }
  RecordTable first, second;
  KillTables(first, second);
  for (int i = onDiskFirst ? 0 : 1;; ++i) {
    const bool even = i % 2 == 0;
    gameState.recordTable = even ? second : first;
    // Only a score above the stored best is written, so the entry is cleared first; UpdateRecord
    // then restores it and its grade, completing the table.
    gameState.recordTable.bestScore[0][1] = 0;
    gameState.songSelection = {0, 1};
    gameState.scoreTally = {even ? 5000 : 4500, 5000};
    UpdateRecord();
  }
}

}  // namespace

KillFigures KillSaves(const KillOptions& options) {
  const auto started = std::chrono::steady_clock::now();
  TempDir dir;
  MakeDirs(dir / "data");
  const std::string record = dir / "data/record.rec";
  RecordTable first, second;
  KillTables(first, second);
  const std::vector<uint8_t> firstBytes = RecordFileBytes(first), secondBytes = RecordFileBytes(second);
  WriteBytes(record, firstBytes);

  // The seed fixes the delays and limits, but not where in a save a kill lands.
  std::mt19937 random(options.seed);
  std::uniform_int_distribution<int> delayMicroseconds(0, 15000);
  std::uniform_int_distribution<long> sizeLimit(0, 100);
  KillFigures figures;
  bool onDiskFirst = true;
  for (int round = 0; round < options.rounds; ++round) {
    const long limit = options.fullDisk ? sizeLimit(random) : -1;
    // With an 80-byte file, limits 0 to 79 count here; 80 to 100 leave room, and -1 means no
    // limit.
    figures.fullRounds += limit >= 0 && limit < static_cast<long>(firstBytes.size());
    // fork copies unwritten stdio buffers, which the child could otherwise print again.
    std::fflush(nullptr);
    const pid_t child = fork();
    if (child < 0) break;
    if (child == 0) SaveForever(dir.path(), onDiskFirst, limit);
    usleep(static_cast<useconds_t>(delayMicroseconds(random)));
    kill(child, SIGKILL);
    int status = 0;
    // Once the child is reaped it can no longer write, so the file read below is final.
    if (waitpid(child, &status, 0) != child) break;
    // A child that failed its setup exits with 2: its round counts, but not as a kill.
    if (WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) ++figures.kills;
    ++figures.rounds;
    const std::vector<uint8_t> now = ReadBytes(record);
    const bool isFirst = now == firstBytes, isSecond = now == secondBytes;
    if (!isFirst && !isSecond) {
      figures.torn = "round " + std::to_string(round) + ": " + std::to_string(now.size()) +
                     " bytes, neither table";
      break;
    }
    figures.changed += isFirst != onDiskFirst;
    onDiskFirst = isFirst;
    figures.sawFirst += isFirst;
    figures.sawSecond += isSecond;
  }
  // Nothing is cleaned between rounds, so this counts the leftovers of the whole run.
  for (const auto& entry : std::filesystem::directory_iterator(dir / "data"))
    figures.leftovers += entry.path().filename() != "record.rec";
  figures.seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
  return figures;
}

std::string DescribeKills(const KillFigures& f) {
  char line[256];
  std::snprintf(line, sizeof line,
                "%d kills in %d rounds of saves (%.1f s, %d without room for a whole file), %d "
                "ended with the first table and %d with the second, %d with the other table "
                "than they began with, %s; %zu temporary files left by the kills",
                f.kills, f.rounds, f.seconds, f.fullRounds, f.sawFirst, f.sawSecond, f.changed,
                f.torn.empty() ? "none torn" : f.torn.c_str(), f.leftovers);
  return line;
}
