// lumaroc-settings-doc: the game's settings as the reference docs/settings.md, made from the
// table the game itself reads them by.
#include <cstdio>
#include <string>

#include "command_line.h"
#include "shell/settings_reference.h"

namespace {

constexpr char kTool[] = "lumaroc-settings-doc";

const char kUsage[] =
    "usage: lumaroc-settings-doc --markdown\n"
    "Prints the full reference of the game's settings, docs/settings.md, on stdout, from the\n"
    "game's own table of them.\n";

}  // namespace

int main(int argc, char** argv) {
  if (AnswersHelp(argc, argv, kUsage)) return 0;
  if (argc != 2 || std::string(argv[1]) != "--markdown")
    return UsageError(kTool, argc == 1 ? "give --markdown" : "unknown option '" + std::string(argv[1]) + "'");
  std::fputs(SettingsMarkdown().c_str(), stdout);
  return std::fflush(stdout) == 0 ? 0 : Failure(kTool, "cannot write to stdout");
}
