/*
 * Argument handling in which a tool registers handlers and Run then passes the arguments to them
 * in one walk. Handlers report through a string: empty lets the walk go on, anything else ends it
 * through UsageError. Registering methods return the loop for chaining and must come before Run,
 * which only reads what they stored.
 */
#include "command_line.h"

#include <cstdio>
#include <cstring>

#include "os/utf.h"

bool AnswersHelp(int argc, char** argv, const char* usage) {
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
      std::fputs(usage, stdout);
      return true;
    }
  }
  return false;
}

bool AnswersHelp(int argc, char** argv, void (*printUsage)()) {
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
      printUsage();
      return true;
    }
  }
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

ArgumentLoop& ArgumentLoop::Flag(const std::string& name, bool* flag) {
  // The lambda keeps the bare pointer, so the flag must outlive Run; it is only ever set to true,
  // so its starting value is the caller's.
  options_.push_back({name, false, "", [flag](const std::string&) {
                        *flag = true;
                        return std::string();
                      }});
  return *this;
}

ArgumentLoop& ArgumentLoop::Value(const std::string& name, const std::string& what, Take take) {
  options_.push_back({name, true, what, std::move(take)});
  return *this;
}

ArgumentLoop& ArgumentLoop::Value(const std::string& name, const std::string& what, std::string* value) {
  return Value(name, what, [value](const std::string& v) {
    *value = v;
    return std::string();
  });
}

ArgumentLoop& ArgumentLoop::Words(Take take) {
  words_ = std::move(take);
  return *this;
}

ArgumentLoop& ArgumentLoop::OtherOptions(Take take) {
  others_ = std::move(take);
  return *this;
}

int ArgumentLoop::Run(const std::vector<std::string>& args, size_t first) const {
  for (size_t i = first; i < args.size(); ++i) {
    const std::string& arg = args[i];
    const bool isOption = arg.size() > 1 && arg[0] == '-';
    const Option* named = nullptr;
    // Without a break the later of two options registered under one name wins.
    for (const Option& option : options_)
      if (option.name == arg) named = &option;
    std::string refused;
    if (named != nullptr && !named->takesValue) {
      refused = named->take(arg);
    } else if (named != nullptr) {
      if (i + 1 == args.size()) return UsageError(tool_, arg + " needs " + named->what);
      // Stepping i past the value keeps it from being matched as an option: in "--shift -3" the
      // "-3" goes to take.
      refused = named->take(args[++i]);
    } else {
      // A word without a word handler falls to others_, and is refused only when that is empty
      // too.
      const Take& handler = isOption || !words_ ? others_ : words_;
      refused = handler ? handler(arg) : "unknown option " + Printable(arg);
    }
    if (!refused.empty()) return UsageError(tool_, refused);
  }
  return 0;
}

int ArgumentLoop::Run(int argc, char** argv, int first) const {
  return Run(std::vector<std::string>(argv, argv + argc), static_cast<size_t>(first));
}
