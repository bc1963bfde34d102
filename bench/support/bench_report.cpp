/*
 * Gives bench programs percentiles, result rows, clock readings and temporary game folders; a
 * failed folder creation yields an empty string, which the removal ignores.
 */
#include "bench_report.h"

#include <stdlib.h>
#include <time.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>

namespace fs = std::filesystem;

double Percentile(std::vector<double> values, double share) {
  if (values.empty()) return 0;
  std::sort(values.begin(), values.end());
  // Adding 0.5 before the truncating cast rounds to the nearest rank: ten values at share 0.95
  // give 9.05, so index 9.
  const size_t at = static_cast<size_t>(share * static_cast<double>(values.size() - 1) + 0.5);
  return values[std::min(at, values.size() - 1)];
}

void BenchRow(const std::string& figure, double value, const char* unit, const std::string& aim) {
  std::printf("BENCH\t%s\t%.3f\t%s\t%s\n", figure.c_str(), value, unit, aim.c_str());
  std::fflush(stdout);
}

namespace {
double ClockMs(clockid_t clock) {
  timespec t;
  clock_gettime(clock, &t);
  return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}
}  // namespace

double WallMs() { return ClockMs(CLOCK_MONOTONIC); }
double ThreadCpuMs() { return ClockMs(CLOCK_THREAD_CPUTIME_ID); }

std::string MakeGameFolder(const std::string& entry, const std::string& target) {
  char pattern[] = "/tmp/lumaroc-bench-XXXXXX";
  if (mkdtemp(pattern) == nullptr) return "";
  const fs::path folder = pattern;
  std::error_code ec;
  fs::create_directory(folder / "data", ec);
  // The target is made absolute because a relative link would be resolved from the new folder, not
  // the working directory.
  if (!ec) fs::create_symlink(fs::absolute(target, ec), folder / entry, ec);
  if (ec) {
    fs::remove_all(folder, ec);
    return "";
  }
  return folder.string();
}

void RemoveGameFolder(const std::string& folder) {
  std::error_code ec;
  // remove_all deletes the symbolic link itself, not the file it points to.
  if (!folder.empty()) fs::remove_all(folder, ec);
}
