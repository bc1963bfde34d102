// The game binary: the SDL host under the game. The command line is ignored.
#include "platform/host.h"
#include "platform/sdl/sdl_host.h"
#include "shell/game.h"

int main() {
  SelectHost(&SdlHost());
  return RunGame();
}
