/*
 * Runs a command through the shell and gives the means to judge what it did. RunCommand catches
 * both output streams in a scratch folder that goes when it returns. ToolErrorProblem then checks
 * the stderr text, and TreeOf, called before and after, shows files left behind.
 */
#include "tool_run.h"

#include <sys/wait.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "input_file.h"
#include "test_support.h"

namespace fs = std::filesystem;

CommandRun RunCommand(const std::string& command) {
  const TempDir scratch;
  const std::string out = scratch / "out", err = scratch / "err";
  // The braces make the redirections cover the whole command, even a list of several joined by
  // ';'.
  const int raw = std::system(("{ " + command + "; } >" + out + " 2>" + err).c_str());
  CommandRun run;
  run.status = raw != -1 && WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  run.out = ReadText(out);
  run.err = ReadText(err);
  return run;
}

std::string ToolErrorProblem(const std::string& err, const std::string& tool, size_t maxLines) {
  if (err.empty()) return "nothing on stderr";
  if (err.back() != '\n') return "stderr does not end with a line end";
  size_t lines = 0;
  for (size_t start = 0; start < err.size(); ++lines) {
    // The text is known to end in '\n', so a line end is found on every pass.
    const size_t end = err.find('\n', start);
    const std::string line = err.substr(start, end - start);
    if (line.rfind(tool + ": ", 0) != 0) return "a line does not start with '" + tool + ": '";
    if (line.size() > 200) return "a line of " + std::to_string(line.size()) + " bytes";
    if (Printable(line, std::string::npos) != line) return "bytes a terminal cannot show: " + Printable(line);
    start = end + 1;
  }
  if (lines > maxLines) return std::to_string(lines) + " lines where " + std::to_string(maxLines) + " at most belong";
  return "";
}

std::string NoiseBytes(size_t count, uint32_t seed) {
  std::string bytes(count, '\0');
  // The shifts and xors would keep a state of 0 at 0 for good, so the low bit is set; seeds 6 and
  // 7 therefore give the same bytes.
  uint32_t state = seed | 1;
  for (char& byte : bytes) {
    state ^= state << 13;
    state ^= state >> 17;
    state ^= state << 5;
    byte = static_cast<char>(state >> 24);
  }
  return bytes;
}

std::vector<std::string> TreeOf(const fs::path& dir) {
  std::vector<std::string> paths;
  std::error_code ec;
  // An error ends the walk without throwing, and the paths found so far are returned.
  for (fs::recursive_directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec))
    paths.push_back(fs::relative(it->path(), dir).string());
  std::sort(paths.begin(), paths.end());
  return paths;
}
