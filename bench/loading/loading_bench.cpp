// Start-up of the real game on the SDL host under Xvfb: the time from the start of a fresh
// process to its first presented frame, with the content in load.fds and in the folder load.
// Each start is its own process; the median of several starts is printed.
// Usage: loading-bench GAME_FOLDER CONTENT_LOAD_FOLDER
//        loading-bench --child FOLDER   (runs the game to its first frame, prints the clock)
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "bench_report.h"
#include "driven_host.h"
#include "platform/sdl/sdl_host.h"
#include "shell/game.h"

namespace {

constexpr int kStarts = 7;

int RunChild(const char* folder) {
  if (chdir(folder) != 0) return 1;
  DrivenHost host(SdlHost(), nullptr);
  double firstFrame = -1;
  host.presented = [&](int frame) {
    if (frame == 0) firstFrame = WallMs();
  };
  host.stop = [](int frames) { return frames >= 1; };
  SelectHost(&host);
  if (RunGame() != 0 || firstFrame < 0) return 1;
  std::printf("%.3f\n", firstFrame);
  return 0;
}

// Milliseconds from fork to the child's first frame, or -1.
double TimeOneStart(const char* self, const std::string& folder) {
  int out[2];
  if (pipe(out) != 0) return -1;
  const double start = WallMs();
  const pid_t child = fork();
  if (child == 0) {
    dup2(out[1], 1);
    close(out[0]);
    close(out[1]);
    execl(self, self, "--child", folder.c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  close(out[1]);
  char text[64] = {};
  size_t got = 0;
  ssize_t n;
  while (got + 1 < sizeof text && (n = read(out[0], text + got, sizeof text - 1 - got)) > 0)
    got += static_cast<size_t>(n);
  close(out[0]);
  int status = 0;
  if (child < 0 || waitpid(child, &status, 0) != child || !WIFEXITED(status) ||
      WEXITSTATUS(status) != 0)
    return -1;
  double firstFrame = 0;
  if (std::sscanf(text, "%lf", &firstFrame) != 1) return -1;
  return firstFrame - start;
}

bool Measure(const char* self, const std::string& entry, const std::string& target,
             const char* figure) {
  const std::string folder = MakeGameFolder(entry, target);
  if (folder.empty()) return false;
  std::vector<double> times;
  TimeOneStart(self, folder);  // the first start warms the page cache
  for (int i = 0; i < kStarts; ++i) {
    const double ms = TimeOneStart(self, folder);
    if (ms < 0) break;
    times.push_back(ms);
  }
  RemoveGameFolder(folder);
  if (times.size() != kStarts) return false;
  BenchRow(std::string("loading: process start to first frame, ") + figure + " (median of " +
               std::to_string(kStarts) + ")",
           Percentile(times, 0.5), "ms", "at most 150");
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 3 && std::strcmp(argv[1], "--child") == 0) return RunChild(argv[2]);
  if (argc != 3) {
    std::fprintf(stderr, "usage: loading-bench GAME_FOLDER CONTENT_LOAD_FOLDER\n");
    return 2;
  }
  const std::string self = "/proc/self/exe";
  char path[4096];
  const ssize_t length = readlink(self.c_str(), path, sizeof path - 1);
  if (length <= 0) return 1;
  path[length] = 0;
  if (!Measure(path, "load.fds", std::string(argv[1]) + "/load.fds", "load.fds") ||
      !Measure(path, "load", argv[2], "folder load")) {
    std::fprintf(stderr, "lumaroc-loading-bench: the game did not reach its first frame\n");
    return 1;
  }
  return 0;
}
