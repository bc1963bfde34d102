// The command line every tool shares: -h and --help, the loop over a tool's arguments, and the
// two ways a tool gives up.
#pragma once

#include <functional>
#include <string>
#include <vector>

// The opening of every tool's main(): true when any argument is --help or -h, after the usage
// printed on stdout; the tool then exits 0.
bool AnswersHelp(int argc, char** argv, const char* usage);
bool AnswersHelp(int argc, char** argv, void (*printUsage)());
// Prints "TOOL: message (TOOL --help shows the usage)" on stderr; returns 2, the exit status of
// a command line the tool cannot use.
int UsageError(const char* tool, const std::string& message);
// Prints "TOOL: message" on stderr; returns 1, the exit status of a failure.
int Failure(const char* tool, const std::string& message);

// One walk over a tool's arguments, in order. An option is an argument that starts with '-' and
// is more than "-"; every other argument is a word. A tool names its options and what it does
// with its words, then runs the loop. Each handler returns "" when it takes its argument, else
// the message of the usage error that ends the walk.
class ArgumentLoop {
 public:
  using Take = std::function<std::string(const std::string&)>;

  explicit ArgumentLoop(const char* tool) : tool_(tool) {}
  // NAME alone: sets *flag.
  ArgumentLoop& Flag(const std::string& name, bool* flag);
  // NAME VALUE: the value goes to take; without one the walk ends with "NAME needs WHAT".
  ArgumentLoop& Value(const std::string& name, const std::string& what, Take take);
  // NAME VALUE, the value stored as it is.
  ArgumentLoop& Value(const std::string& name, const std::string& what, std::string* value);
  // Each word; without this a word is refused as options not named are.
  ArgumentLoop& Words(Take take);
  // Each option not named; without this the walk ends with "unknown option NAME".
  ArgumentLoop& OtherOptions(Take take);

  // Walks args[first...]: 0 when every argument was taken, else 2 after the usage error's
  // message on stderr.
  int Run(const std::vector<std::string>& args, size_t first = 1) const;
  int Run(int argc, char** argv, int first = 1) const;

 private:
  struct Option {
    std::string name;
    bool takesValue;
    std::string what;
    Take take;
  };
  const char* tool_;
  std::vector<Option> options_;
  Take words_, others_;
};
