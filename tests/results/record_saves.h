// Saves of the record file killed from outside at random moments (POSIX: fork and SIGKILL).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "core/game_state.h"

struct KillOptions {
  int rounds = 100;
  uint32_t seed = 20261215;
  // Each round's saves run under a file-size limit of 0 to 100 bytes, drawn at random, as on a
  // disk that fills up at that byte of the new file (the record file is 80 bytes).
  bool fullDisk = false;
};

struct KillFigures {
  int rounds = 0;                   // rounds run: fewer than asked after a torn file
  int kills = 0;                    // children that died of the kill and of nothing else
  int sawFirst = 0, sawSecond = 0;  // rounds that ended with each table on the disk
  int changed = 0;                  // rounds that ended with the other table than they began
  int fullRounds = 0;               // rounds whose disk had no room for a whole file
  size_t leftovers = 0;             // temporary files the kills left beside the record file
  double seconds = 0;
  std::string torn;  // the file a round left that is neither table, empty when none did
};

// In a fresh folder, a child process saves two tables in turn without end and is killed after a
// random delay of up to 15 ms, once a round; after each kill the file must be one table or the
// other, whole.
KillFigures KillSaves(const KillOptions& options);
std::string DescribeKills(const KillFigures& figures);  // one line of the figures
