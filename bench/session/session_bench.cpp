// A whole session on the headless host: the title, five plays by the autoplay (every song on
// level 2) and their results, the menus at the game's pace and the rest as fast as it runs.
// Prints the CPU time of one frame of each scene, the busiest play frame of song 1, the frames of
// the select-to-play transition, and the session's peak resident memory.
// Usage: session-bench GAME_FOLDER (holding load.fds)
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include "autoplay.h"
#include "bench_report.h"
#include "core/game_state.h"
#include "platform/headless_host.h"
#include "menu_driver.h"
#include "shell/game.h"

namespace {

constexpr int kHardestSong = 1;
constexpr int kPacedPlayFrames = 100;

struct FrameCost {
  GameScene scene;
  size_t play;    // the driver's play index while the frame ran
  double ms;      // CPU time of the game's thread
  double wallMs;  // the same frame on the wall clock: a wait on another thread shows here
  bool paced;     // it ran after waiting out its frame, as every frame of the game does
};

const char* SceneName(GameScene scene) {
  static const char* const names[] = {"title", "song select", "play", "result"};
  return scene >= 0 && scene <= 3 ? names[scene] : "?";
}

std::string Share(double ms) {
  char text[64];
  std::snprintf(text, sizeof text, "%.3f ms", ms);
  return text;
}

// Runs the game on the headless host through the plays and notes the cost of every frame.
bool RunSession(std::vector<PlayChoice> plays, std::vector<FrameCost>& costs) {
  MenuDriver driver(std::move(plays));
  costs.reserve(40000);
  double frameStart = 0, frameWallStart = 0;
  bool pacedFrame = false;
  long playFrames = 0;
  GameScene sceneOfFrame = SceneTitle;
  size_t playOfFrame = 0;
  UseHeadlessHost();
  HeadlessHooks hooks;
  hooks.beginFrame = [&](int frame) {
    const double now = ThreadCpuMs(), wallNow = WallMs();
    if (frame > 0)
      costs.push_back(
          {sceneOfFrame, playOfFrame, now - frameStart, wallNow - frameWallStart, pacedFrame});
    if (driver.Finished()) {
      RequestHeadlessQuit();
      return;
    }
    const uint32_t keys = driver.KeysForFrame(frame);
    ReleaseAllHeadlessKeys();
    HoldGameKeys(keys);
    sceneOfFrame = gameState.currentScene;
    // The menus keep the game's pace, a frame every 1000/60 ms, so that what they hand to other
    // threads (the sounds opened ahead of their loads) has the time it has in the game. The plays
    // and results run as fast as they can, but for every kPacedPlayFrames-th play frame, which
    // waits out its frame first as the menus do: the menus are weighed against those, as a frame
    // after a wait finds less of its memory in the caches.
    pacedFrame = sceneOfFrame == SceneTitle || sceneOfFrame == SceneSelect ||
                 (sceneOfFrame == ScenePlay && ++playFrames % kPacedPlayFrames == 0);
    if (pacedFrame) {
      const double wait = frameWallStart + kFrameBudgetMs - WallMs();
      if (wait > 0) std::this_thread::sleep_for(std::chrono::duration<double, std::milli>(wait));
    }
    playOfFrame = driver.PlayIndex();
    frameStart = ThreadCpuMs();
    frameWallStart = WallMs();
  };
  SetHeadlessHooks(hooks);
  const int exitCode = RunGame();
  SetHeadlessHooks({});
  return exitCode == 0 && driver.Finished();
}

// The cost of each frame of play `play`, in order.
std::vector<double> PlayFrames(const std::vector<FrameCost>& costs, size_t play) {
  std::vector<double> ms;
  for (const FrameCost& c : costs)
    if (c.scene == ScenePlay && c.play == play) ms.push_back(c.ms);
  return ms;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: session-bench GAME_FOLDER\n");
    return 2;
  }
  const std::string folder = MakeGameFolder("load.fds", std::string(argv[1]) + "/load.fds");
  if (folder.empty() || chdir(folder.c_str()) != 0) {
    std::fprintf(stderr, "lumaroc-session-bench: cannot make a game folder\n");
    return 1;
  }
  std::vector<FrameCost> costs;
  const double runStart = WallMs();
  const bool ran = RunSession({{0, 2}, {kHardestSong, 2}, {2, 2}, {3, 2}, {4, 2}}, costs);
  const double runMs = WallMs() - runStart;
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  // The busiest frame again, on its own: song 1 played three times, each frame of the play
  // taken at its cheapest of the three, so that a frame the machine happened to interrupt does
  // not count as busy.
  std::vector<FrameCost> repeated;
  const bool ranAgain =
      ran && RunSession({{kHardestSong, 2}, {kHardestSong, 2}, {kHardestSong, 2}}, repeated);
  RemoveGameFolder(folder);
  if (!ranAgain) {
    std::fprintf(stderr, "lumaroc-session-bench: the session did not reach its end\n");
    return 1;
  }

  double medians[4] = {};
  for (GameScene scene : {SceneTitle, SceneSelect, ScenePlay, SceneResult}) {
    std::vector<double> ms;
    for (const FrameCost& c : costs)
      if (c.scene == scene) ms.push_back(c.ms);
    const double median = Percentile(ms, 0.5), p99 = Percentile(ms, 0.99);
    medians[scene] = median;
    const std::string name = std::string("frame cost: ") + SceneName(scene);
    BenchRow(name + ", median (" + Share(median) + ")", 100 * median / kFrameBudgetMs,
             "% of 16.67 ms", "");
    // A menu frame is held to a millisecond at its slowest, loads included.
    if (scene == SceneTitle || scene == SceneSelect)
      BenchRow(name + ", 99th percentile", p99, "ms", "under 1 ms");
    else
      BenchRow(name + ", 99th percentile (" + Share(p99) + ")", 100 * p99 / kFrameBudgetMs,
               "% of 16.67 ms", "under 100");
  }
  // The menus against a play frame of the same run at the same pace, which draws the same
  // backdrop: a ratio holds still however busy the machine is.
  std::vector<double> pacedPlay;
  for (const FrameCost& c : costs)
    if (c.scene == ScenePlay && c.paced) pacedPlay.push_back(c.ms);
  const double pacedPlayMedian = Percentile(pacedPlay, 0.5);
  BenchRow("frame cost: play, median of every " + std::to_string(kPacedPlayFrames) +
               "th frame, which waits out its frame as the menus do (" + Share(pacedPlayMedian) +
               ")",
           100 * pacedPlayMedian / kFrameBudgetMs, "% of 16.67 ms", "");
  for (GameScene scene : {SceneTitle, SceneSelect})
    BenchRow(std::string("frame cost: ") + SceneName(scene) + " median / play median at that pace",
             pacedPlayMedian > 0 ? medians[scene] / pacedPlayMedian : 0, "x", "at most 2");
  std::vector<double> cheapest = PlayFrames(repeated, 0);
  for (size_t play = 1; play < 3; ++play) {
    const std::vector<double> again = PlayFrames(repeated, play);
    for (size_t i = 0; i < std::min(cheapest.size(), again.size()); ++i)
      cheapest[i] = std::min(cheapest[i], again[i]);
  }
  const auto busiestAt = std::max_element(cheapest.begin(), cheapest.end());
  const double busiest = busiestAt != cheapest.end() ? *busiestAt : 0;
  std::printf("session: the busiest frame of song 1 is its play frame %ld of %zu\n",
              static_cast<long>(busiestAt - cheapest.begin()), cheapest.size());
  // The play's first frame reads the chart; every later one only moves, judges and draws.
  const double busiestRunning =
      cheapest.size() > 1 ? *std::max_element(cheapest.begin() + 1, cheapest.end()) : 0;
  BenchRow("frame cost: busiest play frame after the chart is read, song 1 level 2 (" +
               Share(busiestRunning) + ")",
           100 * busiestRunning / kFrameBudgetMs, "% of 16.67 ms", "under 2");
  BenchRow("frame cost: busiest play frame, song 1 level 2, chart reading included (" +
               Share(busiest) + ")",
           100 * busiest / kFrameBudgetMs, "% of 16.67 ms", "under 2");

  // The transition: the select frame that confirms the song and loads its music, then the play's
  // first frame that reads the chart.
  double transition = 0;
  for (size_t i = 1; i < costs.size(); ++i) {
    if (costs[i - 1].scene == SceneSelect && costs[i].scene == ScenePlay) {
      transition = std::max({transition, costs[i - 1].wallMs, costs[i].wallMs});
      std::printf("session: transition frames %.3f ms (CPU %.3f ms), %.3f ms (CPU %.3f ms)\n",
                  costs[i - 1].wallMs, costs[i - 1].ms, costs[i].wallMs, costs[i].ms);
    }
  }
  BenchRow("loading: slowest frame of the select-to-play transition (" + Share(transition) + ")",
           100 * transition / kFrameBudgetMs, "% of 16.67 ms", "under 100");
  // The song select's first frame loads its pictures and the five previews.
  double selectEntry = 0;
  for (size_t i = 1; i < costs.size(); ++i) {
    if (costs[i - 1].scene != SceneTitle || costs[i].scene != SceneSelect) continue;
    selectEntry = costs[i].wallMs;
    std::printf("session: first song select frame %.3f ms (CPU %.3f ms)\n", costs[i].wallMs,
                costs[i].ms);
    break;
  }
  BenchRow("loading: first song select frame, its loads included (" + Share(selectEntry) + ")",
           100 * selectEntry / kFrameBudgetMs, "% of 16.67 ms", "under 100");
  BenchRow("memory: peak resident, whole session (title, 5 plays, results)",
           static_cast<double>(usage.ru_maxrss) / 1024.0, "MiB", "under 32");
  std::printf("session: %zu frames in %.0f ms\n", costs.size(), runMs);
  return 0;
}
