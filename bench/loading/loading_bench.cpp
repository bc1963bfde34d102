// Start-up of the real game on the SDL host under Xvfb: the time from the start of a fresh
// process to its first presented frame, with the content in load.fds and in the folder load.
// Each start is its own process; the median of several starts is printed. The peer is a bare SDL
// program in the same binary: a window, its surface and an audio device opened as the game's
// host opens them, the window system prepared as the host prepares it, and one black frame; what
// it takes is the machine's, not the game's. A second bare program starts SDL as it starts by
// default, with X11's compose table, for comparison. The starts take turns, so that a slow spell
// of the machine falls on all of them.
// With the player's library: the game folder of load.fds with a songs/ folder of 10,000 songs
// (100 packs of 100, one .sm of three single charts each, beside a link to one shared short Ogg),
// started as the game starts with a library (the shelf opened, its scan on the kit's background
// work, the session recorder in front of the host), once with its index made by an earlier
// scan and once on a data folder emptied before each start; its ratio to the bare program is
// printed beside the one without a library of the same run.
// Usage: loading-bench GAME_FOLDER CONTENT_LOAD_FOLDER MUSIC.ogg
//        loading-bench --child FOLDER        (runs the game to its first frame, prints the clock)
//        loading-bench --bare-child          (the peer to its first frame, prints the clock)
//        loading-bench --default-bare-child  (the same, SDL's window system as by default)
#include <SDL.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <system_error>
#include <vector>

#include "bench_library.h"
#include "bench_report.h"
#include "driven_host.h"
#include "library/library_shelf.h"
#include "library/song_library.h"
#include "platform/sdl/sdl_host.h"
#include "shell/game.h"
#include "shell/key_recorder.h"
#include "shell/settings.h"

namespace fs = std::filesystem;

namespace {

constexpr int kStarts = 30;
constexpr int kLibrarySongs = 10000, kPackSize = 100;

// A song's .sm: three single charts of 32 measures of eighths, a BPM change and a stop.
std::string ChartText(int song) {
  std::string text = "#TITLE:Song " + std::to_string(song) + ";\n#ARTIST:Bench;\n#MUSIC:music.ogg;\n"
                     "#BPMS:0=150,64=180;\n#STOPS:32=0.5;\n";
  const char* difficulties[3] = {"Easy", "Medium", "Hard"};
  for (int chart = 0; chart < 3; ++chart) {
    text += std::string("#NOTES:\n dance-single:\n :\n ") + difficulties[chart] + ":\n " +
            std::to_string(2 + 3 * chart) + ":\n 0,0,0,0,0:\n";
    for (int measure = 0; measure < 32; ++measure) {
      if (measure > 0) text += ",\n";
      for (int row = 0; row < 8; ++row) {
        std::string line = "0000";
        if ((row + song) % (4 - chart) == 0) line[static_cast<size_t>((row + measure) % 4)] = '1';
        text += line + "\n";
      }
    }
    text += ";\n";
  }
  return text;
}

// The game in FOLDER to its first frame; prints the clock at that frame and the milliseconds the
// library took on the game's thread. Its songs/ folder, where there is one, is opened as the
// game's start-up opens it: the shelf on it with its databases in data/, and the session recorder
// in front of the host, which a library's plays need.
int RunChild(const char* folder) {
  if (chdir(folder) != 0) return 1;
  DrivenHost host(SdlHost(), nullptr);
  double firstFrame = -1;
  host.presented = [&](int frame) {
    if (frame == 0) firstFrame = WallMs();
  };
  host.stop = [](int frames) { return frames >= 1; };
  const double libraryStart = WallMs();
  OpenShelf({fs::path("songs")}, fs::path("data"));
  std::unique_ptr<Host> recorder;
  if (ShelfInUse()) {
    std::string error;
    recorder = StartSessionRecorder(host, "", PlaySettingsWords(Settings{}), nullptr, error);
    if (recorder == nullptr) return 1;
  }
  const double libraryMs = WallMs() - libraryStart;
  SelectHost(recorder != nullptr ? recorder.get() : &host);
  const int status = RunGame();
  CloseShelf();
  if (status != 0 || firstFrame < 0) return 1;
  std::printf("%.3f %.3f\n", firstFrame, libraryMs);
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

// Milliseconds from fork to the first frame of a child started with `mode`, or -1; the game's
// child also tells the library's time on its thread (*libraryMs).
double TimeOneStart(const char* self, const char* mode, const std::string& folder, double* libraryMs = nullptr) {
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
  double library = 0;
  if (std::sscanf(text, "%lf %lf", &firstFrame, &library) < 1) return -1;
  if (libraryMs != nullptr) *libraryMs = library;
  return firstFrame - start;
}

// One kind of start: the peer, or the game with its content in one form.
struct Starter {
  const char* mode;
  std::string folder;
  bool freshData = false;  // the folder's data/ is emptied before each start: a library's first start
  std::vector<double> times{};
  std::vector<double> libraryTimes{};  // of each start, the library's time on the game's thread
};

void EmptyFolder(const fs::path& folder) {
  std::error_code error;
  for (const fs::directory_entry& entry : fs::directory_iterator(folder, error)) fs::remove_all(entry.path(), error);
}

// kStarts starts of each of the others, each just after a start of the peer, after a round that
// warms the page cache. Each round begins one starter further on, so that every starter has each
// place in a round as often as the others: a start's time depends on what ran just before it (a
// bare start after a game's library runs up to a third faster than after a bare start), so the
// peer's starts are taken together. False when a start fails.
bool TimeStarts(const char* self, Starter& peer, std::vector<Starter>& starters) {
  for (int i = 0; i <= kStarts; ++i) {
    for (size_t k = 0; k < starters.size(); ++k) {
      Starter& starter = starters[(static_cast<size_t>(i) + k) % starters.size()];
      if (starter.freshData) EmptyFolder(fs::path(starter.folder) / "data");
      double libraryMs = 0;
      const double peerMs = TimeOneStart(self, peer.mode, peer.folder);
      const double ms = TimeOneStart(self, starter.mode, starter.folder, &libraryMs);
      if (peerMs < 0 || ms < 0) return false;
      if (i == 0) continue;
      peer.times.push_back(peerMs);
      starter.times.push_back(ms);
      starter.libraryTimes.push_back(libraryMs);
    }
  }
  return true;
}

// The game's starts against the peer's, which ran among them: the ratio of their medians.
// Returns that ratio.
double Report(const Starter& game, const Starter& peer, const char* figure) {
  const double peerMs = Percentile(peer.times, 0.5);
  char aim[64];
  std::snprintf(aim, sizeof aim, "bare SDL program %.1f", peerMs);
  BenchRow(std::string("loading: process start to first frame, ") + figure + " (median of " +
               std::to_string(kStarts) + ")",
           Percentile(game.times, 0.5), "ms", aim);
  const double ratio = Percentile(game.times, 0.5) / peerMs;
  BenchRow(std::string("loading: start-up / bare SDL program, ") + figure, ratio, "x", "at most 1.10");
  return ratio;
}

// A game folder of load.fds whose songs/ holds the generated library; empty on failure.
std::string MakeLibraryFolder(const std::string& content, const std::string& music) {
  const std::string folder = MakeGameFolder("load.fds", content);
  if (folder.empty() || MakeBenchLibrary(fs::path(folder) / "songs", kLibrarySongs, kPackSize, ChartText, music))
    return folder;
  RemoveGameFolder(folder);
  return "";
}

// The index of a library's second start: the whole folder scanned once, as a first start leaves it.
bool MakeIndex(const std::string& folder) {
  LibraryScan scan;
  std::string error;
  return ScanLibrary({fs::path(folder) / "songs"}, fs::path(folder) / "data", &scan, &error) &&
         scan.songsKept == static_cast<size_t>(kLibrarySongs);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 3 && std::strcmp(argv[1], "--child") == 0) return RunChild(argv[2]);
  if (argc >= 2 && std::strcmp(argv[1], "--bare-child") == 0) return RunBareChild(false);
  if (argc >= 2 && std::strcmp(argv[1], "--default-bare-child") == 0) return RunBareChild(true);
  if (argc != 4) {
    std::fprintf(stderr, "usage: loading-bench GAME_FOLDER CONTENT_LOAD_FOLDER MUSIC.ogg\n");
    return 2;
  }
  const std::string self = "/proc/self/exe";
  char path[4096];
  const ssize_t length = readlink(self.c_str(), path, sizeof path - 1);
  if (length <= 0) return 1;
  path[length] = 0;
  const std::string content = std::string(argv[1]) + "/load.fds";
  Starter peer{"--bare-child", "."};
  std::vector<Starter> starters = {
      {"--child", MakeGameFolder("load.fds", content)},
      {"--child", MakeLibraryFolder(content, argv[3])},
      {"--child", MakeLibraryFolder(content, argv[3]), true},
      {"--child", MakeGameFolder("load", argv[2])},
      {"--default-bare-child", "."},
  };
  bool made = true;
  for (const Starter& starter : starters) made = made && !starter.folder.empty();
  made = made && MakeIndex(starters[1].folder);
  const bool timed = made && TimeStarts(path, peer, starters);
  for (const Starter& starter : starters)  // the game's folders; the bare programs run in "."
    if (std::strcmp(starter.mode, "--child") == 0 && !starter.folder.empty())
      RemoveGameFolder(starter.folder);
  if (!timed) {
    std::fprintf(stderr, "lumaroc-loading-bench: a game folder or the library's index could not be made, or a "
                         "start did not reach its first frame\n");
    return 1;
  }
  const double bare = Report(starters[0], peer, "load.fds");
  const double second = Report(starters[1], peer, "load.fds and 10,000 songs, index made");
  const double first = Report(starters[2], peer, "load.fds and 10,000 songs, no index");
  BenchRow("loading: start-up ratio with 10,000 songs less without, index made", second - bare, "x", "within 0.02");
  BenchRow("loading: start-up ratio with 10,000 songs less without, no index", first - bare, "x", "within 0.02");
  const double peerMs = Percentile(peer.times, 0.5);
  for (const Starter* library : {&starters[1], &starters[2]}) {
    const double ms = Percentile(library->libraryTimes, 0.5);
    char share[64];
    std::snprintf(share, sizeof share, "%.3f of the bare start", ms / peerMs);
    BenchRow(std::string("loading: the library's time on the game's thread, ") + (library->freshData ? "no index" : "index made"),
             ms, "ms", share);
  }
  Report(starters[3], peer, "folder load");
  BenchRow("loading: bare SDL program with X11's compose table, as SDL starts by default (median of " +
               std::to_string(kStarts) + ")",
           Percentile(starters[4].times, 0.5), "ms", "for comparison");
  return 0;
}
