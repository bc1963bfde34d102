// Start-up of the real game on the SDL host under Xvfb: the time from the start of a fresh
// process to its first presented frame, with the content in load.fds and in the folder load.
// Each start is its own process; the median of several starts is printed. The peer is a bare SDL
// program in the same binary: a window, its surface and an audio device opened as the game's
// host opens them, the window system prepared as the host prepares it, and one black frame; what
// it takes is the machine's, not the game's. A second bare program starts SDL as it starts by
// default, with X11's compose table, for comparison. The starts take turns, so that a slow spell
// of the machine falls on all of them.
// Usage: loading-bench GAME_FOLDER CONTENT_LOAD_FOLDER
//        loading-bench --child FOLDER        (runs the game to its first frame, prints the clock)
//        loading-bench --bare-child          (the peer to its first frame, prints the clock)
//        loading-bench --default-bare-child  (the same, SDL's window system as by default)
#include <SDL.h>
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

constexpr int kStarts = 11;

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

int RunBareChild(bool asByDefault) {
  // Linking the SDL host prepared the window system as the program started.
  if (asByDefault) unsetenv("XCOMPOSEFILE");
  if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) return 1;
  SDL_Window* window = SDL_CreateWindow("peer", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                        640, 480, SDL_WINDOW_SHOWN | SDL_WINDOW_RESIZABLE);
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  SDL_Surface* surface = window != nullptr ? SDL_GetWindowSurface(window) : nullptr;
  if (surface == nullptr) return 1;
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return 1;
  SDL_AudioSpec want{};
  want.freq = 44100;
  want.format = AUDIO_S16SYS;
  want.channels = 2;
  want.samples = 256;
  want.callback = [](void*, Uint8* stream, int bytes) { SDL_memset(stream, 0, static_cast<size_t>(bytes)); };
  const SDL_AudioDeviceID audio = SDL_OpenAudioDevice(nullptr, 0, &want, nullptr, 0);
  if (audio != 0) SDL_PauseAudioDevice(audio, 0);
  SDL_FillRect(surface, nullptr, SDL_MapRGB(surface->format, 0, 0, 0));
  SDL_UpdateWindowSurface(window);
  std::printf("%.3f\n", WallMs());
  SDL_Quit();
  return 0;
}

// Milliseconds from fork to the first frame of a child started with `mode`, or -1.
double TimeOneStart(const char* self, const char* mode, const std::string& folder) {
  int out[2];
  if (pipe(out) != 0) return -1;
  const double start = WallMs();
  const pid_t child = fork();
  if (child == 0) {
    dup2(out[1], 1);
    close(out[0]);
    close(out[1]);
    execl(self, self, mode, folder.c_str(), static_cast<char*>(nullptr));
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

// One kind of start: the peer, or the game with its content in one form.
struct Starter {
  const char* mode;
  std::string folder;
  std::vector<double> times;
};

// kStarts starts of each in turn, after one of each that warms the page cache; false when a
// start fails.
bool TimeStarts(const char* self, std::vector<Starter>& starters) {
  for (int i = 0; i <= kStarts; ++i) {
    for (Starter& starter : starters) {
      const double ms = TimeOneStart(self, starter.mode, starter.folder);
      if (ms < 0) return false;
      if (i > 0) starter.times.push_back(ms);
    }
  }
  return true;
}

// The game's starts against the peer's: the ratio is the median of each start over the peer's
// start just before it, which ran in the same spell of the machine.
void Report(const Starter& game, const Starter& peer, const char* figure) {
  std::vector<double> ratios;
  for (size_t i = 0; i < game.times.size(); ++i) ratios.push_back(game.times[i] / peer.times[i]);
  char aim[64];
  std::snprintf(aim, sizeof aim, "bare SDL program %.1f", Percentile(peer.times, 0.5));
  BenchRow(std::string("loading: process start to first frame, ") + figure + " (median of " +
               std::to_string(kStarts) + ")",
           Percentile(game.times, 0.5), "ms", aim);
  BenchRow(std::string("loading: start-up / bare SDL program, ") + figure, Percentile(ratios, 0.5),
           "x", "at most 1.10");
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 3 && std::strcmp(argv[1], "--child") == 0) return RunChild(argv[2]);
  if (argc >= 2 && std::strcmp(argv[1], "--bare-child") == 0) return RunBareChild(false);
  if (argc >= 2 && std::strcmp(argv[1], "--default-bare-child") == 0) return RunBareChild(true);
  if (argc != 3) {
    std::fprintf(stderr, "usage: loading-bench GAME_FOLDER CONTENT_LOAD_FOLDER\n");
    return 2;
  }
  const std::string self = "/proc/self/exe";
  char path[4096];
  const ssize_t length = readlink(self.c_str(), path, sizeof path - 1);
  if (length <= 0) return 1;
  path[length] = 0;
  std::vector<Starter> starters = {
      {"--bare-child", ".", {}},
      {"--child", MakeGameFolder("load.fds", std::string(argv[1]) + "/load.fds"), {}},
      {"--child", MakeGameFolder("load", argv[2]), {}},
      {"--default-bare-child", ".", {}},
  };
  const bool timed = !starters[1].folder.empty() && !starters[2].folder.empty() &&
                     TimeStarts(path, starters);
  for (const Starter& starter : starters)  // the game's folders; the bare programs run in "."
    if (std::strcmp(starter.mode, "--child") == 0 && !starter.folder.empty())
      RemoveGameFolder(starter.folder);
  if (!timed) {
    std::fprintf(stderr, "lumaroc-loading-bench: the game did not reach its first frame\n");
    return 1;
  }
  Report(starters[1], starters[0], "load.fds");
  Report(starters[2], starters[0], "folder load");
  BenchRow("loading: bare SDL program with X11's compose table, as SDL starts by default (median of " +
               std::to_string(kStarts) + ")",
           Percentile(starters[3].times, 0.5), "ms", "for comparison");
  return 0;
}
