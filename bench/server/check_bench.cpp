// The score server's check of one play: a session the game recorded (the longest built-in song,
// played by the autoplay with a person's spread) replayed as a worker replays it, with the kit's
// output off (no drawing, no music decoded), and beside it the same replay drawing every frame
// and decoding its music. Prints the CPU time of one check and of a two-minute play's worth, and
// the checks a core makes in a second.
// Usage: check-bench GAME_FOLDER (holding load.fds)
#include <sys/resource.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "bench_report.h"
#include "content_facts.h"
#include "core/rules_version.h"
#include "play_check.h"
#include "recorded_play.h"

namespace {

constexpr int kRuns = 20;
constexpr double kTwoMinutesOfFrames = 2 * 60 * 60;

// The process's CPU time, every thread of the kit's included.
double ProcessCpuMs() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return (usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1000.0 +
         (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1000.0;
}

// The median CPU time of a check, in ms; -1 when a check refuses the play.
double MedianCheckMs(const std::string& folder, const ContentFacts& facts, const std::string& keyLog,
                     bool drawing) {
  CheckLimits limits;
  limits.output = drawing;
  limits.cpuMilliseconds = 60000;
  std::vector<double> ms;
  for (int run = 0; run < kRuns; ++run) {
    const double start = ProcessCpuMs();
    const CheckedPlay play = CheckPlay(folder, facts, keyLog, 0, kRulesVersion, limits);
    ms.push_back(ProcessCpuMs() - start);
    if (!play.accepted) {
      std::fprintf(stderr, "check-bench: the play was refused: %s\n", play.refusal.c_str());
      return -1;
    }
  }
  return Percentile(ms, 0.5);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fputs("usage: check-bench GAME_FOLDER\n", stderr);
    return 2;
  }
  std::string error;
  const std::string folder = MakeScratchFolder(argv[1], error);
  ContentFacts facts;
  if (folder.empty() || !ReadContentFacts(folder, facts, error)) {
    std::fprintf(stderr, "check-bench: %s\n", error.c_str());
    return 1;
  }
  const int song = static_cast<int>(std::max_element(facts.musicFrames.begin(), facts.musicFrames.end()) -
                                    facts.musicFrames.begin());
  const std::string keyLog = RecordAutoplaySession(argv[1], song, 1, true);
  const double off = MedianCheckMs(folder, facts, keyLog, false);
  const double on = MedianCheckMs(folder, facts, keyLog, true);
  RemoveScratchFolder(folder);
  if (off < 0 || on < 0) return 1;
  const double perTwoMinutes = off * kTwoMinutesOfFrames / facts.musicFrames[static_cast<size_t>(song)];
  char songText[80];
  std::snprintf(songText, sizeof songText, "song %d, %.0f s of music", song,
                facts.musicFrames[static_cast<size_t>(song)] / 60.0);
  BenchRow("check of one play, output off (CPU)", off, "ms", songText);
  BenchRow("check of one play, output on (CPU)", on, "ms", "the same replay drawing every frame and decoding its music");
  BenchRow("check of a two-minute play, output off (CPU)", perTwoMinutes, "ms", "at most 20");
  BenchRow("checks a core makes a second, two-minute plays", 1000.0 / perTwoMinutes, "plays", "at least 50");
  BenchRow("output on over output off", on / off, "x", "what the output costs a check");
  return 0;
}
