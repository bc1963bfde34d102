/*
 * Answers the help question and prints a tool's error messages, handing back the exit status.
 */
#include "command_line.h"

#include <cstdio>
#include <cstring>

bool AsksForHelp(int argc, char** argv) {
  // Starts at 1 because argv[0] is the program's own name.
  for (int i = 1; i < argc; ++i)
    if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) return true;
  return false;
}

int UsageError(const char* tool, const std::string& message) {
  std::fprintf(stderr, "%s: %s (%s --help shows the usage)\n", tool, message.c_str(), tool);
  return 2;
}

int Failure(const char* tool, const std::string& message) {
  std::fprintf(stderr, "%s: %s\n", tool, message.c_str());
  return 1;
}
