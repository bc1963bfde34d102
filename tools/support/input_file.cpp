/*
 * Checks paths and reads whole files, returning problems as quoted messages instead of throwing.
 * ReadInputFile runs InputFileProblem first, so a missing file or a folder gets its own message
 * before the open is tried.
 */
#include "input_file.h"

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <system_error>

namespace fs = std::filesystem;

std::string InputFileProblem(const fs::path& path) {
  std::error_code ec;
  // status follows links; a failure other than not_found passes here and is left for the open to
  // report.
  const fs::file_type type = fs::status(path, ec).type();
  const std::string name = path.u8string();
  if (type == fs::file_type::not_found) return Printable(name, name.size()) + ": no such file";
  if (type == fs::file_type::directory) return Printable(name, name.size()) + ": is a folder, not a file";
  return "";
}

std::string InputFolderProblem(const std::string& path) {
  std::error_code ec;
  const fs::file_type type = fs::status(path, ec).type();
  if (type == fs::file_type::directory) return "";
  return Printable(path, path.size()) +
         (type == fs::file_type::not_found ? ": no such folder" : ": not a folder");
}

bool ReadInputFile(const fs::path& path, std::string* bytes, std::string* error) {
  *error = InputFileProblem(path);
  if (!error->empty()) return false;
  const std::string name = Printable(path.u8string(), std::string::npos);
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    *error = name + ": cannot be read (" + std::strerror(errno) + ")";
    return false;
  }
  std::string contents;
  char buffer[1 << 16];
  // The last, short read fails yet still delivers bytes, hence gcount: 70000 bytes come as 65536,
  // then 4464, then 0, which ends the loop.
  while (in.read(buffer, sizeof buffer) || in.gcount() > 0)
    contents.append(buffer, static_cast<size_t>(in.gcount()));
  // Reaching the end also sets the fail bit, so only bad() tells a real read error.
  if (in.bad()) {
    *error = name + ": cannot be read";
    return false;
  }
  *bytes = std::move(contents);
  return true;
}

