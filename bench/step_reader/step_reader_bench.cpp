// The step reader on a file dense with timing: a 4,000-beat .sm with a BPM change on every beat
// and a warp in every beat, against the same rows with one BPM and no warp, read in the same run:
// the ratio says whether the reading grows with the file rather than with its rows times its
// timing. With --before OLD NEW it also times `OLD import` and `NEW import` of the dense file as
// processes (two builds of lumaroc-chart, before and after a change) and prints their ratio.
// Usage: step-reader-bench [--before OLD_LUMAROC_CHART NEW_LUMAROC_CHART]
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "bench_report.h"
#include "library/step_file.h"

extern char** environ;

namespace {

constexpr int kBeats = 4000;

// The .sm text: dense with a BPM change (120 to 179) on every beat and a warp over the last
// quarter of every beat's first half; else one BPM. Eight rows a measure: a note every beat,
// and one in each warp.
std::string MakeFile(bool dense) {
  std::string text = "#TITLE:Dense timing;\n#OFFSET:-1.000;\n#BPMS:";
  for (int beat = 0; beat < (dense ? kBeats : 1); ++beat)
    text += (beat > 0 ? "," : "") + std::to_string(beat) + "=" + std::to_string(120 + beat % 60);
  text += ";\n";
  if (dense) {
    text += "#WARPS:";
    for (int beat = 0; beat < kBeats; ++beat) text += (beat > 0 ? "," : "") + std::to_string(beat) + ".25=0.25";
    text += ";\n";
  }
  text += "#NOTES:\n dance-single:\n :\n Hard:\n 9:\n 0,0,0,0,0:\n";
  static const char* const kRows[4] = {"1000", "0100", "0010", "0001"};
  for (int beat = 0; beat < kBeats; ++beat) {
    text += std::string(kRows[beat % 4]) + "\n" + kRows[(beat + 1) % 4] + "\n";
    if (beat % 4 == 3) text += beat + 1 < kBeats ? ",\n" : ";\n";
  }
  return text;
}

// Milliseconds of one read (tags, then the rows of the chart), over at least a third of a second.
double ReadMs(const std::string& text, size_t* rows) {
  int passes = 0;
  const double start = WallMs();
  double elapsed = 0;
  do {
    stepchart::StepFile file;
    stepchart::StepRows read;
    std::string error;
    if (!stepchart::ParseStepFile(text, false, &file, &error) ||
        !stepchart::ReadChartRows(file, stepchart::ImportOptions{}, &read, &error)) {
      std::fprintf(stderr, "step-reader-bench: %s\n", error.c_str());
      std::exit(1);
    }
    *rows = read.rows.size();
    ++passes;
    elapsed = WallMs() - start;
  } while (elapsed < 333);
  return elapsed / passes;
}

// Milliseconds of `program import path`, its output dropped.
double ImportProcessMs(const char* program, const std::string& path) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  char* argv[] = {const_cast<char*>(program), const_cast<char*>("import"), const_cast<char*>(path.c_str()), nullptr};
  const double start = WallMs();
  pid_t pid = 0;
  int status = 0;
  if (posix_spawn(&pid, program, &actions, nullptr, argv, environ) != 0 || waitpid(pid, &status, 0) != pid ||
      !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    std::fprintf(stderr, "step-reader-bench: %s import %s failed\n", program, path.c_str());
    std::exit(1);
  }
  posix_spawn_file_actions_destroy(&actions);
  return WallMs() - start;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string dense = MakeFile(true), plain = MakeFile(false);
  size_t denseRows = 0, plainRows = 0;
  const double denseMs = ReadMs(dense, &denseRows);
  const double plainMs = ReadMs(plain, &plainRows);
  std::printf("dense file %zu bytes, %zu rows kept in %.3f ms; plain file %zu bytes, %zu rows in %.3f ms\n",
              dense.size(), denseRows, denseMs, plain.size(), plainRows, plainMs);
  BenchRow("step reader: .sm of 4,000 BPMs and 4,000 warps", denseMs, "ms", "grows with the file");
  BenchRow("step reader: that over the same rows with one BPM", denseMs / plainMs, "x",
           "bytes " + std::to_string(dense.size()) + " over " + std::to_string(plain.size()));
  if (argc == 4 && std::string(argv[1]) == "--before") {
    char folder[] = "/tmp/lumaroc-step-bench-XXXXXX";
    if (!mkdtemp(folder)) return 1;
    const std::string path = std::string(folder) + "/dense.sm";
    std::ofstream(path, std::ios::binary) << dense;
    const double before = ImportProcessMs(argv[2], path), after = ImportProcessMs(argv[3], path);
    std::remove(path.c_str());
    rmdir(folder);
    std::printf("lumaroc-chart import of the dense file: before %.1f ms, after %.1f ms\n", before, after);
    char aim[64];
    std::snprintf(aim, sizeof aim, "before %.0f ms, after %.1f ms", before, after);
    BenchRow("step reader: lumaroc-chart import before over after", before / after, "x", aim);
  }
  return 0;
}
