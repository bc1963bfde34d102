// A plain file opened for reading: the stream the file layer falls back to, and the one the
// archive reader reads archive files through.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>

#include "os/os_file.h"

struct PlainStream {
  OsFile file = nullptr;
  int64_t size = 0;      // taken once, at open
  int64_t position = 0;
  bool atEnd = false;
};

int PlainStreamOpen(PlainStream& stream, const char16_t* path);  // 0, or -1 when it cannot open
int PlainStreamOpenNative(PlainStream& stream, const std::filesystem::path& path);  // the same
// Opens stream on the file another open stream reads, from its start, without going back to the path.
int PlainStreamShare(PlainStream& stream, const PlainStream& from);  // 0, or -1
void PlainStreamClose(PlainStream& stream);                       // closing a closed stream is harmless
// Whole items read; a request passing the end is cut to the whole items left.
int64_t PlainStreamRead(PlainStream& stream, void* destination, size_t itemSize, size_t itemCount);
int PlainStreamSeek(PlainStream& stream, int64_t offset, int origin);  // clamps; -1 for a bad origin
// Reads exactly count bytes at an absolute offset, seeking only when the position differs.
int PlainStreamReadAt(PlainStream& stream, uint64_t offset, void* destination, size_t count);
