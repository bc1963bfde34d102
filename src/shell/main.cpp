// The game binary: the SDL host under the game, in the game folder.
#include <cstdio>

#include "os/os_stop.h"
#include "platform/host.h"
#include "platform/sdl/sdl_host.h"
#include "shell/command_line.h"
#include "shell/game.h"
#include "shell/game_folder.h"

int main(int argc, char** argv) {
  const CommandLine line = ParseCommandLine(argc, argv);
  switch (line.action) {
    case CommandLine::ShowHelp:
      std::fputs(CommandLineHelp().c_str(), stdout);
      return 0;
    case CommandLine::ShowVersion:
      std::printf("lumaroc %s\n", GameVersion());
      return 0;
    case CommandLine::Refuse:
      std::fprintf(stderr, "lumaroc: %s\n(lumaroc --help lists the options)\n", line.error.c_str());
      return 2;
    case CommandLine::Run:
      break;
  }
  if (EnterGameFolder(line.dir) != 0) return 2;
  // A stop request ends the game between frames, as closing its window does, so that a play on
  // the result screen is still recorded.
  OsWatchStopRequests();
  SelectHost(&SdlHost());
  return RunGame();
}
