#include "recorded_play.h"

#include <filesystem>
#include <memory>
#include <random>
#include <vector>

#include "autoplay.h"
#include "core/game_keys.h"
#include "core/game_state.h"
#include "input_file.h"
#include "platform/headless_host.h"
#include "platform/kit.h"
#include "shell/game.h"
#include "shell/key_recorder.h"
#include "shell/settings.h"

std::string RecordAutoplaySession(const std::string& gameFolder, int song, int level, bool humanSpread,
                                  int plays) {
  // The session plays in a copy of the folder: its result saves a record there.
  std::error_code ec;
  std::filesystem::path played;
  std::random_device random;
  for (int tries = 0; tries < 100 && played.empty(); ++tries) {
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path(ec) / ("lumaroc-record-" + std::to_string(random()));
    if (std::filesystem::create_directory(folder, ec)) played = folder;
  }
  if (played.empty()) return "";
  std::filesystem::copy(gameFolder, played, std::filesystem::copy_options::recursive, ec);
  const int enter = ScanCodeOfKeyName("ENTER"), down = ScanCodeOfKeyName("DOWN");
  // The title left at 90, the wheel turned down to the song, the level box opened, level 2
  // chosen by Down, the play started.
  struct Press {
    int frame, scanCode;
  };
  std::vector<Press> presses = {{90, enter}};
  for (int k = 0; k < song; ++k) presses.push_back({110 + 20 * k, down});
  const int box = 130 + 20 * song;
  presses.push_back({box, enter});
  if (level == 2) presses.push_back({box + 10, down});
  presses.push_back({box + 20, enter});
  Settings settings;
  std::string error;
  const std::string log = (played / "run.keys").string();
  UseHeadlessHost();
  ResetAutoplay();
  std::unique_ptr<Host> recorder =
      StartKeyRecorder(CurrentHost(), log, PlaySettingsWords(settings), error);
  if (!recorder) {
    std::filesystem::remove_all(played, ec);
    return "";
  }
  int resultSeen = -1, playsDone = 0;
  HeadlessHooks hooks;
  hooks.beginFrame = [&](int frame) {
    ReleaseAllHeadlessKeys();
    for (const Press& p : presses)
      if (frame >= p.frame && frame < p.frame + 3) SetHeadlessKey(p.scanCode, true);
    if (gameState.currentScene == ScenePlay) {
      // A person's presses spread: each third row is pressed a frame after its own frame (the
      // autoplay presses a row it is late for on the next frame, inside the Great window).
      const PlayState& p = gameState.play;
      uint32_t bits = AutoplayKeys();
      const int row = p.judgeCursor;
      if (humanSpread && row % 3 == 0 && row < kChartRows && p.chartTable.rowTime[row] == p.playClock)
        bits = 0;
      HoldGameKeys(bits);
    }
    if (resultSeen >= 0 && frame >= resultSeen + 340 && frame < resultSeen + 343)
      SetHeadlessKey(enter, true);
  };
  hooks.presented = [&](int frame, const uint32_t*) {
    if (gameState.currentScene == SceneResult && resultSeen < 0) resultSeen = frame;
    if (resultSeen < 0 || frame <= resultSeen + 350 || gameState.currentScene != SceneSelect) return;
    // Back on the song select: the next play (the level box opened and confirmed on the song the
    // wheel shows), or the end of the session.
    if (++playsDone == plays) {
      RequestHeadlessQuit();
      return;
    }
    resultSeen = -1;
    presses.push_back({frame + 30, enter});
    presses.push_back({frame + 50, enter});
  };
  SetHeadlessHooks(hooks);
  SetHeadlessFrameLimit(20000 * plays);
  SelectHost(recorder.get());
  const std::filesystem::path home = std::filesystem::current_path(ec);
  std::filesystem::current_path(played, ec);
  RunGame();
  std::filesystem::current_path(home, ec);
  SetHeadlessHooks({});
  UseHeadlessHost();
  recorder.reset();
  std::string keys;
  ReadInputFile(log, &keys, &error);
  std::filesystem::remove_all(played, ec);
  return keys;
}

