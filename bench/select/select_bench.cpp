// The song select's frame with a library of 10,000 songs (100 packs of 100, one small chart file
// each beside a link to one shared music file) against the built-in select's, in the same run:
// the same keys turn the wheel, hold it, jump to a pack, open it and a song's box, with the
// game's own content on the headless host, at the game's pace. Runs alternate, the built-in
// select first, so that a busy machine weighs on both; each frame is the game thread's CPU time
// from one frame's start to the next's.
// Usage: select-bench GAME_FOLDER (holding load.fds)
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "autoplay.h"
#include "bench_library.h"
#include "bench_report.h"
#include "core/game_keys.h"
#include "core/game_state.h"
#include "library/library_shelf.h"
#include "platform/headless_host.h"
#include "shell/game.h"

namespace fs = std::filesystem;

namespace {

constexpr int kSongs = 10000, kPackSize = 100;
constexpr int kSelectFrames = 900;
constexpr int kRuns = 2;  // of each

// One small .sm of two single charts of eight measures.
std::string ChartText(int song) {
  std::string notes;
  for (int measure = 0; measure < 8; ++measure) notes += std::string(measure ? ",\n" : "") + "1000\n0100\n0010\n0001\n";
  return "#TITLE:Song " + std::to_string(song) + ";\n#ARTIST:Bench;\n#MUSIC:music.ogg;\n#BPMS:0=150;\n" +
         "#NOTES:\n dance-single:\n :\n Easy:\n 3:\n 0,0,0,0,0:\n" + notes + ";\n" +
         "#NOTES:\n dance-single:\n :\n Hard:\n 9:\n 0,0,0,0,0:\n" + notes + ";\n";
}

// The keys held in select frame f: a rest, Down held for two seconds, a rest, Left and Enter
// (with a library: the last pack, opened), Down taps, Enter (a box) and Down in it, Left (the box
// closed), Down taps. Nothing confirms a play.
uint32_t KeysAt(int f, bool library) {
  if (f >= 60 && f < 180) return KeyBitDown;
  if (f == 300) return KeyBitLeft;
  if (f == 330 && library) return KeyBitEnter;
  if (f >= 360 && f < 600 && f % 40 == 0) return KeyBitDown;
  if (f == 620) return KeyBitEnter;
  if (f == 660 || f == 700) return KeyBitDown;
  if (f == 740) return KeyBitLeft;
  if (f >= 780 && f < 860 && f % 20 == 0) return KeyBitDown;
  return 0;
}

// One run from the title; the CPU time of each song select frame.
std::vector<double> RunSelect(bool library) {
  std::vector<double> ms;
  double frameStart = 0, frameWallStart = 0;
  bool timed = false;
  int selectFrames = 0;
  UseHeadlessHost();
  HeadlessHooks hooks;
  hooks.beginFrame = [&](int frame) {
    const double now = ThreadCpuMs();
    if (timed) ms.push_back(now - frameStart);
    ReleaseAllHeadlessKeys();
    timed = gameState.currentScene == SceneSelect && frame > 0;
    if (gameState.currentScene != SceneTitle && gameState.currentScene != SceneSelect) {
      std::fprintf(stderr, "lumaroc-select-bench: the keys left the song select\n");
      std::exit(1);
    }
    if (gameState.currentScene == SceneTitle) HoldGameKeys(frame < 90 ? uint32_t{KeyBitEnter} : 0u);
    if (timed && selectFrames++ >= kSelectFrames) {
      RequestHeadlessQuit();
      timed = false;
      return;
    }
    if (timed) HoldGameKeys(KeysAt(selectFrames, library));
    // The select keeps the game's pace, a frame every 1000/60 ms, as a frame after a wait finds
    // less of its memory in the caches than one run straight after another.
    const double wait = frameWallStart + kFrameBudgetMs - WallMs();
    if (timed && wait > 0) std::this_thread::sleep_for(std::chrono::duration<double, std::milli>(wait));
    frameWallStart = WallMs();
    frameStart = ThreadCpuMs();
  };
  SetHeadlessHooks(hooks);
  RunGame();
  SetHeadlessHooks({});
  return ms;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: select-bench GAME_FOLDER\n");
    return 2;
  }
  const std::string folder = MakeGameFolder("load.fds", std::string(argv[1]) + "/load.fds");
  if (folder.empty() || !MakeBenchLibrary(fs::path(folder) / "songs", kSongs, kPackSize, ChartText) ||
      chdir(folder.c_str()) != 0) {
    std::fprintf(stderr, "lumaroc-select-bench: cannot make a game folder with its library\n");
    RemoveGameFolder(folder);
    return 1;
  }
  std::vector<double> builtIn, library;
  size_t songs = 0;
  for (int run = 0; run < kRuns; ++run) {
    CloseShelf();
    const std::vector<double> plain = RunSelect(false);
    builtIn.insert(builtIn.end(), plain.begin(), plain.end());
    OpenShelf({fs::path(folder) / "songs"}, fs::path(folder) / "data");
    while (UpdateShelf().scanning) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    songs = UpdateShelf().songs->size();
    const std::vector<double> shelved = RunSelect(true);
    library.insert(library.end(), shelved.begin(), shelved.end());
  }
  CloseShelf();
  RemoveGameFolder(folder);
  if (songs != static_cast<size_t>(kSongs) || builtIn.size() < kSelectFrames || library.size() < kSelectFrames) {
    std::fprintf(stderr, "lumaroc-select-bench: the library held %zu songs of %d, or a run ended early\n", songs, kSongs);
    return 1;
  }
  const double plainMedian = Percentile(builtIn, 0.5), libraryMedian = Percentile(library, 0.5);
  std::printf("select: median frame %.4f ms built in, %.4f ms with %zu songs; 99th percentile %.4f ms, %.4f ms\n",
              plainMedian, libraryMedian, songs, Percentile(builtIn, 0.99), Percentile(library, 0.99));
  BenchRow("song select: median frame with 10,000 library songs / the built-in select's, same run",
           plainMedian > 0 ? libraryMedian / plainMedian : 0, "x", "within 1.1");
  BenchRow("song select: 99th percentile frame with 10,000 library songs", Percentile(library, 0.99), "ms",
           "under 1 ms");
  return 0;
}
