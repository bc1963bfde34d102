// The result screen's timing panel: the cost of a result frame drawing it against the same
// frame without it, taken in turns in one session on the headless host (song 1 at level 2 played
// by the autoplay, then its result screen held once the grade shows).
// Usage: timing-panel-bench GAME_FOLDER (holding load.fds)
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "bench_report.h"
#include "core/game_state.h"
#include "menu_driver.h"
#include "platform/headless_host.h"
#include "sim.h"

namespace {
constexpr int kFramesEach = 3000;
constexpr int kGradedFrame = 280;  // the grade (and so the panel) shows from resultFrame 271

std::string Ms(double ms) {
  char text[32];
  std::snprintf(text, sizeof text, "%.4f ms", ms);
  return text;
}
}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: timing-panel-bench GAME_FOLDER\n");
    return 2;
  }
  const std::string archive = std::filesystem::absolute(std::string(argv[1]) + "/load.fds").string();
  const std::string folder = MakeGameFolder("load.fds", archive);
  if (folder.empty()) {
    std::fprintf(stderr, "timing-panel-bench: cannot make a game folder\n");
    return 1;
  }
  MenuDriver driver({{1, 2}});
  std::vector<double> with, without;
  double frameStart = 0;
  bool measured = false;

  SimOptions options;
  options.dir = folder;
  options.autoplay = true;
  options.frames = kSimFrameCap;
  options.gameKeys = [&](int frame) -> uint32_t {
    measured = gameState.currentScene == SceneResult && gameState.result.resultFrame > kGradedFrame;
    // Frames with and without the panel in turns, so both meet the same caches and machine.
    gameState.settings.timingPanel = measured && with.size() <= without.size();
    frameStart = ThreadCpuMs();
    return gameState.currentScene == SceneResult ? 0 : driver.KeysForFrame(frame);
  };
  options.afterFrame = [&](int) {
    if (!measured) return;
    (gameState.settings.timingPanel ? with : without).push_back(ThreadCpuMs() - frameStart);
    if (with.size() >= kFramesEach && without.size() >= kFramesEach) RequestHeadlessQuit();
  };
  const SimResult result = RunSim(options);
  RemoveGameFolder(folder);
  if (!result.ok || with.size() < kFramesEach) {
    std::fprintf(stderr, "timing-panel-bench: the session did not reach its result screen\n");
    return 1;
  }
  const double withMs = Percentile(with, 0.5), withoutMs = Percentile(without, 0.5);
  BenchRow("frame cost: result with the timing panel, median of " + std::to_string(kFramesEach), withMs,
           "ms", "peer: the same frame without it, " + Ms(withoutMs));
  BenchRow("frame cost: result with the timing panel / without it, median", withMs / withoutMs, "x",
           "the panel's share of a 16.7 ms frame: " +
               std::to_string(100 * (withMs - withoutMs) / kFrameBudgetMs).substr(0, 5) + " %");
  return 0;
}
