// The game binary: the SDL host under the game, with the player's settings.
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "core/player_settings.h"
#include "platform/host.h"
#include "platform/sdl/sdl_host.h"
#include "shell/calibration.h"
#include "shell/game.h"
#include "shell/key_recorder.h"
#include "shell/settings.h"

int main(int argc, char** argv) {
  Settings settings;
  std::vector<std::string> problems;
  ReadSettingsFile(kSettingsFileName, settings, problems);
  for (const std::string& problem : problems)
    std::fprintf(stderr, "lumaroc: %s (ignored)\n", problem.c_str());
  std::string error;
  if (!ApplySettingsArguments(argc, argv, settings, error)) {
    std::fprintf(stderr, "lumaroc: %s\n(lumaroc --help lists the options)\n", error.c_str());
    return 2;
  }
  if (settings.help) {
    std::printf("usage: lumaroc [OPTION]...\nLumaroc, a rhythm game. Options:\n%s",
                SettingsHelp().c_str());
    return 0;
  }
  error = KeyConflict(settings.player);
  if (!error.empty()) {
    std::fprintf(stderr, "lumaroc: %s\n", error.c_str());
    return 2;
  }
  playerSettings = settings.player;
  SetSdlPresentation({settings.scale, settings.fullscreen});
  SelectHost(&SdlHost());
  if (settings.calibrate) return RunCalibration();
  if (settings.record.empty()) return RunGame();
  const std::unique_ptr<Host> recorder =
      StartKeyRecorder(SdlHost(), settings.record, PlaySettingsWords(settings), error);
  if (recorder == nullptr) {
    std::fprintf(stderr, "lumaroc: %s\n", error.c_str());
    return 1;
  }
  SelectHost(recorder.get());
  const int status = RunGame();
  SelectHost(&SdlHost());
  return status;
}
