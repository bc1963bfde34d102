// Saves of library plays killed from outside at random moments (POSIX: fork and SIGKILL): the
// game's end, a crash or a power cut while a play is saved on the kit's background work.
#pragma once

#include <cstdint>
#include <string>

struct PlayKillOptions {
  int rounds = 30;
  uint32_t seed = 20270103;
  // Each round's saves run under a file-size limit drawn at random around the databases' sizes,
  // as on a disk that fills up while a save writes.
  bool fullDisk = false;
};

struct PlayKillFigures {
  int rounds = 0;           // rounds run: fewer than asked after a fault
  int kills = 0;            // children that died of the kill and of nothing else
  int64_t playsTold = 0;    // plays whose save returned before the kill, told to the parent
  int64_t playsKept = 0;    // plays in the store at the end
  int failedSaves = 0;      // saves that returned false (a full disk), told as such
  double seconds = 0;
  std::string fault;        // the first play lost, database that would not open or play changed
};

// In a fresh data folder, a child process opens the plays and the library index as the game
// does and, without end, updates the index and saves a play, telling the parent each play whose
// save returned; it is killed after a random delay of up to 20 ms, once a round. After each kill
// both databases must open as they are (nothing set aside) and every play told must be there,
// byte for byte.
PlayKillFigures KillPlaySaves(const PlayKillOptions& options);
std::string DescribePlayKills(const PlayKillFigures& figures);  // one line of the figures
