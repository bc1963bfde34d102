#include "soak.h"

#include <malloc.h>
#include <unistd.h>

#include <chrono>
#include <climits>
#include <cstdio>

#include "autoplay.h"
#include "platform/headless_host.h"
#include "platform/kit_internal.h"
#include "core/game_state.h"
#include "core/key_press.h"
#include "shell/game.h"

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define LUMAROC_ASAN 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__)
#define LUMAROC_ASAN 1
#endif
#ifdef LUMAROC_ASAN
// From AddressSanitizer's runtime (sanitizer/allocator_interface.h, which not every compiler has).
extern "C" size_t __sanitizer_get_current_allocated_bytes();
#endif

namespace {

size_t RssBytes() {
  long pages = 0, resident = 0;
  if (std::FILE* f = std::fopen("/proc/self/statm", "r")) {
    if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2) resident = 0;
    std::fclose(f);
  }
  return static_cast<size_t>(resident) * static_cast<size_t>(sysconf(_SC_PAGESIZE));
}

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

size_t HeapBytesInUse() {
#ifdef LUMAROC_ASAN
  return __sanitizer_get_current_allocated_bytes();  // AddressSanitizer keeps its own heap
#else
  return mallinfo2().uordblks;
#endif
}

SoakRun RunSoak(const std::string& dir, int plays) {
  SoakRun run;
  char saved[PATH_MAX];
  if (getcwd(saved, sizeof saved) == nullptr || chdir(dir.c_str()) != 0) return run;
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
    run.samples.push_back({played, HeapBytesInUse(), RssBytes(), LiveImageCount(), LiveSoundCount()});
    if (played == plays) RequestHeadlessQuit();
  };
  SetHeadlessHooks(hooks);
  run.exitCode = RunGame();
  SetHeadlessHooks({});

  run.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  if (chdir(saved) != 0) run.exitCode = -1;
  return run;
}
