// The game binary: the SDL host under the game, in the game folder, with the player's settings.
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "core/game_state.h"
#include "os/log.h"
#include "os/os_stop.h"
#include "platform/host.h"
#include "platform/sdl/sdl_host.h"
#include "results/record_file.h"
#include "shell/calibration.h"
#include "shell/game.h"
#include "shell/game_folder.h"
#include "shell/key_recorder.h"
#include "shell/pad_mapping.h"
#include "shell/settings.h"
#include "shell/settings_reference.h"

namespace {
int RefuseCommandLine(const std::string& error) {
  std::fprintf(stderr, "lumaroc: %s\n(lumaroc --help lists the options)\n", error.c_str());
  return 2;
}

int MapPad() {
  std::string lines;
  const int status = RunPadMapping({CaptureSdlPadPresses, TakeSdlPadPress}, lines);
  if (status != 0) return status;
  if (lines.empty()) {
    std::puts("No controller input was given.");
    return 1;
  }
  std::printf("Put these lines in %s:\n%s", kSettingsFileName, lines.c_str());
  return 0;
}
}  // namespace

int main(int argc, char** argv) {
  // The command line alone first: it may ask for the help or name the game folder, whose
  // settings file it then overrides.
  Settings line;
  std::string error;
  if (!ApplySettingsArguments(argc, argv, line, error)) return RefuseCommandLine(error);
  GameFolders folders;
  if (line.help) {
    // The folders as the game would find them, without telling what it would report there.
    ShowProblemReports(false);
    const bool found = EnterGameFolder(line.dir, folders) == 0;
    std::fputs(SettingsHelp().c_str(), stdout);
    if (found) std::printf("\n%s", GameFoldersText(folders).c_str());
    return 0;
  }
  if (line.version) {
    std::printf("lumaroc %s\n", GameVersion());
    return 0;
  }
  if (EnterGameFolder(line.dir, folders) != 0) return 2;
  SetRecordFolder(folders.records);
  MakeRecordsFolder(folders);

  Settings settings;
  std::vector<std::string> problems;
  ReadSettingsFile(folders.settings, settings, problems);
  for (const std::string& problem : problems)
    std::fprintf(stderr, "lumaroc: %s (ignored)\n", problem.c_str());
  if (!ApplySettingsArguments(argc, argv, settings, error)) return RefuseCommandLine(error);
  error = KeyConflict(settings.player);
  if (error.empty()) error = PadConflict(settings.pads);
  if (!error.empty()) {
    std::fprintf(stderr, "lumaroc: %s\n", error.c_str());
    return 2;
  }
  gameState.settings = settings.player;
  SetSdlPresentation({settings.scale, settings.fullscreen});
  SetSdlPadBindings(PadBindingsOf(settings));
  // The player's controller mappings sit beside the settings file.
  const size_t folderEnd = folders.settings.find_last_of("/\\");
  SetSdlControllerMappings(folderEnd == std::string::npos
                               ? std::string(kControllerMappingsFile)
                               : folders.settings.substr(0, folderEnd + 1) + kControllerMappingsFile);
  // A stop request ends the game between frames, as closing its window does, so that a play on
  // the result screen is still recorded.
  OsWatchStopRequests();
  SelectHost(&SdlHost());
  if (settings.calibrate) return RunCalibration();
  if (settings.mapPad) return MapPad();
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
