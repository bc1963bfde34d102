// The command line every tool shares: -h and --help, and the two ways a tool gives up.
#pragma once

#include <string>

// True when any argument is --help or -h: the tool prints its usage on stdout and exits 0.
bool AsksForHelp(int argc, char** argv);
// Prints "TOOL: message (TOOL --help shows the usage)" on stderr; returns 2, the exit status of
// a command line the tool cannot use.
int UsageError(const char* tool, const std::string& message);
// Prints "TOOL: message" on stderr; returns 1, the exit status of a failure.
int Failure(const char* tool, const std::string& message);
