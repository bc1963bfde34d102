// The songs folders' scan is not in this system's build of the game yet.
#include "library_command.h"

#include "command_line.h"

int LibraryCommand(const std::vector<std::string>&) {
  return Failure("lumaroc-chart", "library: this build of the game reads no songs folders yet");
}
