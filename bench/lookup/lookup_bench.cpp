// Opening a file of an archive through the archive-first lookup: with the memo of the last
// archive found, against the full walk of the path's folders the memo saves.
// Usage: lookup-bench GAME_FOLDER (holding load.fds)
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "archive/file_layer.h"
#include "bench_report.h"

namespace {

// A small file, so that the open is mostly the lookup rather than the reading of the file.
const char16_t kPath[] = u"load/ball.png";

void OpenAndClose(benchmark::State& state) {
  const StreamHandle stream = StreamOpen(kPath, 0, 1, 0);
  if (stream == 0) state.SkipWithError("the file is not in the archive");
  StreamClose(stream);
}

void BM_LookupThroughMemo(benchmark::State& state) {
  for (auto _ : state) OpenAndClose(state);
}

// Setting the extension forgets the memo, so every open walks the path's folders again.
void BM_LookupFullWalk(benchmark::State& state) {
  for (auto _ : state) {
    SetArchiveExtension("fds");
    OpenAndClose(state);
  }
}

BENCHMARK(BM_LookupThroughMemo)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_LookupFullWalk)->Unit(benchmark::kMicrosecond);

// Keeps each result for the bench table, printed after Google Benchmark's own report.
class TableReporter : public benchmark::ConsoleReporter {
 public:
  TableReporter() : ConsoleReporter(OO_None) {}  // no colour codes before the table's rows
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs)
      results.emplace_back(run.benchmark_name(), run.GetAdjustedRealTime());
  }
  std::vector<std::pair<std::string, double>> results;
};

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2 || chdir(argv[1]) != 0) {
    std::fprintf(stderr, "lumaroc-lookup-bench: cannot enter the game folder\n");
    return 1;
  }
  benchmark::Initialize(&argc, argv);
  SetArchiveUse(1);
  SetArchiveExtension("fds");
  StartFileLayer();
  TableReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  EndFileLayer();
  for (const auto& [name, microseconds] : reporter.results) {
    const bool memo = name.find("Memo") != std::string::npos;
    BenchRow(memo ? "archive: open and close a small file, through the memo"
                  : "archive: open and close a small file, full walk of the path",
             microseconds, "us", memo ? "" : "peer of the memo");
  }
  benchmark::Shutdown();
  return 0;
}
