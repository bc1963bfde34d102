/*
 * Reads a whole file into a string block by block, checking the size as it grows rather than
 * asking for it beforehand.
 */
#include "library/file_bytes.h"

#include <cerrno>
#include <cstring>
#include <fstream>

bool ReadSmallFile(const std::filesystem::path& path, int64_t limit, std::string* bytes, std::string* error) {
  errno = 0;
  std::ifstream file(path, std::ios::binary);
  if (!file) {
    *error = errno != 0 ? std::strerror(errno) : "cannot be opened";
    return false;
  }
  bytes->clear();
  char block[65536];
  while (file) {
    file.read(block, sizeof block);
    // The last block is usually short, so only the count really read is added; exactly limit bytes
    // still pass.
    bytes->append(block, static_cast<size_t>(file.gcount()));
    if (static_cast<int64_t>(bytes->size()) > limit) {
      *error = "larger than " + std::to_string(limit) + " bytes";
      return false;
    }
  }
  if (file.bad()) {
    *error = errno != 0 ? std::strerror(errno) : "a read failed";
    return false;
  }
  return true;
}
