// Running a tool as its user does, and what its output must look like.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

// A command run through the shell, with what it wrote on stdout and stderr.
struct CommandRun {
  int status = -1;  // its exit status; -1 when it did not exit (killed, aborted)
  std::string out, err;
};
CommandRun RunCommand(const std::string& command);

// "" when err is what a tool may print on stderr: at most maxLines lines, each starting with
// "TOOL: ", none longer than 200 bytes, and only text a terminal shows as it is (no control byte
// but the line ends, only well-formed UTF-8). Else what is wrong.
std::string ToolErrorProblem(const std::string& err, const std::string& tool, size_t maxLines = 1);

// count bytes of no format, the same for the same seed: the random file a tool must refuse.
std::string NoiseBytes(size_t count, uint32_t seed);

// Every path under dir, relative to it, in order: what a run left there.
std::vector<std::string> TreeOf(const std::filesystem::path& dir);
