#include "soak.h"

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <system_error>

#include "autoplay.h"
#include "platform/headless_host.h"
#include "platform/kit_internal.h"
#include "core/game_state.h"
#include "core/key_press.h"
#include "process_probe.h"
#include "shell/game.h"

namespace {

// Keys of a player that wants song `song` at level `level`: one key on even frames, none on odd
// ones, so that every press is a fresh one.
uint32_t PlayerKeys(int frame, int song, int level) {
  if (frame % 2 != 0) return 0;
  const SongSelectState& s = gameState.select;
  switch (gameState.currentScene) {
    case SceneSelect:
      if (s.selectState == SelectStepChoosing && s.wheelOffset == 0 && s.cursorSong != song)
        return KeyBitDown;
      if (s.selectState == SelectStepLevelBox && s.chosenLevel != level) return KeyBitDown;
      return s.wheelOffset == 0 ? uint32_t{KeyBitEnter} : 0u;
    case ScenePlay:
      return 0;
    default:
      return KeyBitEnter;  // the title and the result
  }
}

}  // namespace

SoakRun RunSoak(const std::string& dir, int plays) {
  SoakRun run;
  std::error_code error;
  const std::filesystem::path saved = std::filesystem::current_path(error);
  if (error) return run;
  std::filesystem::current_path(dir, error);
  if (error) return run;
  const auto start = std::chrono::steady_clock::now();

  ResetAutoplay();
  UseHeadlessHost();
  SetHeadlessFrameLimit(-1);
  // Room for every figure first, so that they do not count their own growth.
  run.samples.reserve(static_cast<size_t>(plays));
  int played = 0;
  GameScene sceneOfFrame = SceneTitle;
  HeadlessHooks hooks;
  hooks.beginFrame = [&](int frame) {
    sceneOfFrame = gameState.currentScene;
    uint32_t bits = PlayerKeys(frame, played % kSongCount, 1 + played / kSongCount % 2);
    if (gameState.currentScene == ScenePlay) bits |= AutoplayKeys();
    ReleaseAllHeadlessKeys();
    for (int k = 0; k < kGameKeyCount; ++k)
      if (bits & (1u << k)) SetHeadlessKey(keyScanCodes[k], true);
  };
  hooks.presented = [&](int, const uint32_t*) {
    if (sceneOfFrame != SceneResult || gameState.currentScene != SceneSelect) return;
    ++played;
    run.samples.push_back({played, HeapBytesInUse(), ResidentBytes(), LiveImageCount(), LiveSoundCount()});
    if (played == plays) RequestHeadlessQuit();
  };
  SetHeadlessHooks(hooks);
  run.exitCode = RunGame();
  SetHeadlessHooks({});

  run.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  std::filesystem::current_path(saved, error);
  if (error) run.exitCode = -1;
  return run;
}
