// The game's command line: a table of options, each with its line of help. With none the game
// runs as it always has.
#pragma once

#include <string>

struct CommandLine {
  enum Action { Run, ShowHelp, ShowVersion, Refuse };
  Action action = Run;
  std::string dir;    // --dir: the game folder; empty: the game finds its own
  std::string error;  // why the line was refused
};

// Reads argv[1..argc); the first option it cannot take refuses the whole line.
CommandLine ParseCommandLine(int argc, const char* const* argv);
std::string CommandLineHelp();  // the usage line and a line per option
const char* GameVersion();
