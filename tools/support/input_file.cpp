/*
 * Checks paths, reads whole files and turns raw bytes into text fit for a message. Reading runs
 * the path check first and stops at its message, so only a path that passes is opened. Paths go
 * through the same escaping before they enter an error text, so control bytes in a name appear as
 * \xNN.
 */
#include "input_file.h"

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <system_error>

namespace fs = std::filesystem;

namespace {

// Length of the well-formed UTF-8 sequence of a printable character at i, or 0.
size_t PrintableLength(const std::string& s, size_t i) {
  const auto byte = [&](size_t k) { return static_cast<uint8_t>(s[k]); };
  const uint8_t lead = byte(i);
  if (lead >= 0x20 && lead < 0x7F) return 1;
  const size_t length = (lead >> 5) == 6 ? 2 : (lead >> 4) == 14 ? 3 : (lead >> 3) == 30 ? 4 : 0;
  if (length == 0 || i + length > s.size()) return 0;
  // Keeps the lead byte's payload bits; each continuation byte then adds six. E2 82 AC gives 2,
  // then 0x82, then 0x20AC.
  uint32_t cp = lead & (0x7F >> length);
  for (size_t k = 1; k < length; ++k) {
    if ((byte(i + k) >> 6) != 2) return 0;
    cp = cp << 6 | (byte(i + k) & 0x3F);
  }
  // Overlong forms, surrogates, code points past Unicode and the C1 controls are not text.
  const uint32_t least[5] = {0, 0, 0x80, 0x800, 0x10000};
  // C0 80 decodes to 0, below the two-byte minimum of 0x80, so it is refused.
  if (cp < least[length] || (cp >= 0xD800 && cp < 0xE000) || cp > 0x10FFFF || cp < 0xA0) return 0;
  return length;
}

}  // namespace

std::string InputFileProblem(const fs::path& path) {
  std::error_code ec;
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
  // The last block is usually short: read then fails, but gcount still holds the number of bytes
  // that arrived, and they must be appended.
  while (in.read(buffer, sizeof buffer) || in.gcount() > 0)
    contents.append(buffer, static_cast<size_t>(in.gcount()));
  if (in.bad()) {
    *error = name + ": cannot be read";
    return false;
  }
  *bytes = std::move(contents);
  return true;
}

std::string Printable(const std::string& bytes, size_t limit) {
  static const char kHex[] = "0123456789ABCDEF";
  std::string out;
  size_t shown = 0;
  for (size_t i = 0; i < bytes.size(); ++shown) {
    // Tested before the next character is added, so text of exactly limit characters gets no dots.
    // An escaped byte counts as one character.
    if (shown == limit) return out + "...";
    const size_t length = PrintableLength(bytes, i);
    if (length > 0) {
      out.append(bytes, i, length);
      i += length;
    } else {
      const auto byte = static_cast<uint8_t>(bytes[i++]);
      out += "\\x";
      out += kHex[byte >> 4];
      out += kHex[byte & 15];
    }
  }
  return out;
}
