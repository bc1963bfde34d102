/*
 * Turns the argument list into one CommandLine by looking each argument up in a table of options
 * and letting the matching row write its result. Parsing stops at the first argument that does not
 * fit, and the caller then gets a fresh line holding only the refusal and its reason. The help
 * text is built from the same table.
 */
#include "shell/command_line.h"

#include <cstring>
#include <utility>

namespace {

struct Option {
  const char* name;
  const char* valueName;  // nullptr: the option takes no value
  const char* help;
  // `value` is nullptr for an option that takes none; otherwise it points into argv and is not
  // empty.
  void (*apply)(CommandLine& line, const char* value);
};

// New options go here; the parser and the help follow the table.
const Option kOptions[] = {
    {"--dir", "DIR", "run in the game folder DIR (it holds load.fds or load/, and data/)",
     [](CommandLine& line, const char* value) { line.dir = value; }},
    {"--help", nullptr, "print this help and exit",
     [](CommandLine& line, const char*) { line.action = CommandLine::ShowHelp; }},
    {"--version", nullptr, "print the version and exit",
     [](CommandLine& line, const char*) { line.action = CommandLine::ShowVersion; }},
};

// Takes a length because the name in `--dir=X` is not terminated; comparing lengths first keeps
// `--di` from matching `--dir`.
const Option* FindOption(const char* name, size_t length) {
  for (const Option& option : kOptions)
    if (std::strlen(option.name) == length && std::strncmp(option.name, name, length) == 0)
      return &option;
  return nullptr;
}

CommandLine Refused(std::string error) {
  CommandLine line;
  line.action = CommandLine::Refuse;
  line.error = std::move(error);
  return line;
}

}  // namespace

CommandLine ParseCommandLine(int argc, const char* const* argv) {
  CommandLine line;
  for (int i = 1; i < argc; ++i) {
    const char* arg = argv[i];
    // --name VALUE or --name=VALUE
    const char* equals = std::strchr(arg, '=');
    const size_t nameLength = equals != nullptr ? static_cast<size_t>(equals - arg) : std::strlen(arg);
    // An argument without a leading dash, the empty one included, is refused without a lookup.
    const Option* option = arg[0] == '-' ? FindOption(arg, nameLength) : nullptr;
    if (option == nullptr) {
      return Refused(arg[0] == '-' ? "unknown option '" + std::string(arg) + "'"
                                   : "unexpected argument '" + std::string(arg) + "'");
    }
    const char* value = nullptr;
    if (option->valueName != nullptr) {
      // Taking the next argument advances `i`, so the loop does not read it again as an option. It
      // is taken even with a leading dash: `--dir --help` names a folder `--help`.
      value = equals != nullptr ? equals + 1 : (i + 1 < argc ? argv[++i] : nullptr);
      if (value == nullptr || value[0] == '\0')
        return Refused(std::string(option->name) + " needs a value: " + option->valueName);
    } else if (equals != nullptr) {
      return Refused(std::string(option->name) + " takes no value");
    }
    // A later option overwrites an earlier one: `--help --version` shows the version.
    option->apply(line, value);
  }
  return line;
}

std::string CommandLineHelp() {
  std::string help = "usage: lumaroc [OPTION]...\nLumaroc, a rhythm game. Options:\n";
  for (const Option& option : kOptions) {
    std::string name = option.name;
    if (option.valueName != nullptr) name += std::string(" ") + option.valueName;
    // Pads the name to 16 columns: `--dir DIR` has 9 characters and gets 7 spaces. A longer name
    // still gets one.
    help += "  " + name + std::string(name.size() < 16 ? 16 - name.size() : 1, ' ') +
            option.help + "\n";
  }
  return help;
}

const char* GameVersion() { return LUMAROC_VERSION; }
