/*
 * Runs the game through many plays in one go, with hooks around each frame. One presses the keys
 * the driver picks; the other adds a sample whenever a result gives way to the song select, and
 * requests the quit after the last play.
 */
#include "soak.h"

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <system_error>
#include <utility>
#include <vector>

#include "autoplay.h"
#include "core/game_state.h"
#include "menu_driver.h"
#include "platform/headless_host.h"
#include "platform/kit_internal.h"
#include "process_probe.h"
#include "shell/game.h"

SoakRun RunSoak(const std::string& dir, int plays) {
  SoakRun run;
  std::error_code error;
  const std::filesystem::path saved = std::filesystem::current_path(error);
  if (error) return run;
  std::filesystem::current_path(dir, error);
  if (error) return run;
  const auto start = std::chrono::steady_clock::now();

  std::vector<PlayChoice> choices;
  // With five songs, p = 7 gives song 2 at level 2, and p = 10 starts over with song 0 at level 1.
  for (int p = 0; p < plays; ++p) choices.push_back({p % kSongCount, 1 + p / kSongCount % 2});
  MenuDriver driver(std::move(choices));
  UseHeadlessHost();
  SetHeadlessFrameLimit(-1);
  // Room for every figure first, so that they do not count their own growth.
  run.samples.reserve(static_cast<size_t>(plays));
  int played = 0;
  GameScene sceneOfFrame = SceneTitle;
  HeadlessHooks hooks;
  hooks.beginFrame = [&](int frame) {
    // Noted before the frame runs, so that the presented hook can see a scene change within it.
    sceneOfFrame = gameState.currentScene;
    const uint32_t keys = driver.KeysForFrame(frame);
    ReleaseAllHeadlessKeys();
    HoldGameKeys(keys);
  };
  hooks.presented = [&](int, const uint32_t*) {
    if (sceneOfFrame != SceneResult || gameState.currentScene != SceneSelect) return;
    ++played;
    run.samples.push_back({played, HeapBytesInUse(), ResidentBytes(), LiveImageCount(), LiveSoundCount()});
    if (played == plays) RequestHeadlessQuit();
  };
  SetHeadlessHooks(hooks);
  run.exitCode = RunGame();
  // The hooks refer to this function's locals, so they must be gone before it returns.
  SetHeadlessHooks({});

  run.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  std::filesystem::current_path(saved, error);
  if (error) run.exitCode = -1;
  return run;
}
