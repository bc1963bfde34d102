// A song pack's titles.txt on any bytes, read as the song select reads it: every title must end
// inside its slot and fit the room the panel has for it.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "core/titles_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  TitlesFile file;
  ReadTitlesFile(std::string(reinterpret_cast<const char*>(data), size), &file);
  for (const char* title : file.titles) {
    const void* end = std::memchr(title, '\0', kTitleBytes);
    if (end == nullptr) std::abort();
    const size_t length = static_cast<size_t>(static_cast<const char*>(end) - title);
    // Half the text size for each byte: a double-byte character is as wide as the size.
    if (static_cast<int>(length) * kTitleTextSize / 2 > kTitleRoomPixels) std::abort();
  }
  return 0;
}
