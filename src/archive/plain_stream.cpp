/*
 * Reads a file within the size taken when it was opened, so later growth of the file is not seen.
 * Both opens go through one helper that fills the stream; reads and seeks then share position,
 * which changes only after the matching OS call has succeeded.
 */
#include "archive/plain_stream.h"

namespace {

// Takes ownership of file, closing it if its size cannot be had; on failure stream keeps its old
// value.
int PlainStreamTake(PlainStream& stream, OsFile file) {
  if (file == nullptr) return -1;
  const int64_t size = OsGetFileSize(file);
  if (size < 0) {
    OsCloseHandle(file);
    return -1;
  }
  stream = PlainStream{file, size, 0, false};
  return 0;
}

}  // namespace

int PlainStreamOpen(PlainStream& stream, const char16_t* path) {
  return PlainStreamTake(stream, OsCreateFileForRead(path));
}

int PlainStreamOpenNative(PlainStream& stream, const std::filesystem::path& path) {
  return PlainStreamTake(stream, OsOpenNativeFileForRead(path));
}

int PlainStreamShare(PlainStream& stream, const PlainStream& from) {
  OsFile file = OsDuplicateHandle(from.file);
  if (file == nullptr) return -1;
  stream = PlainStream{file, from.size, 0, false};
  return 0;
}

void PlainStreamClose(PlainStream& stream) {
  OsCloseHandle(stream.file);
  stream = PlainStream{};
}

int64_t PlainStreamRead(PlainStream& stream, void* destination, size_t itemSize, size_t itemCount) {
  if (itemSize == 0) return 0;
  if (stream.position == stream.size) {
    stream.atEnd = true;
    return 0;
  }
  const uint64_t left = static_cast<uint64_t>(stream.size - stream.position);
  size_t bytes = 0;
  // An overflowing product also counts as too long. With 10 bytes left, five 4-byte items become
  // two; the next such read finds 2 bytes, returns 0 and sets atEnd.
  if (__builtin_mul_overflow(itemSize, itemCount, &bytes) || bytes > left) {
    itemCount = left / itemSize;
    if (itemCount == 0) {
      stream.atEnd = true;
      return 0;
    }
    bytes = itemSize * itemCount;
  }
  const int64_t got = OsReadFile(stream.file, destination, bytes);
  if (got <= 0) return 0;
  stream.position += got;
  return got / static_cast<int64_t>(itemSize);
}

int PlainStreamSeek(PlainStream& stream, int64_t offset, int origin) {
  int64_t base = 0;
  switch (origin) {
    case 0: base = 0; break;
    case 1: base = stream.position; break;
    case 2: base = stream.size; break;
    default: return -1;
  }
  int64_t target = 0;
  // A sum too large for 64 bits goes to the end of the file that offset points towards.
  if (__builtin_add_overflow(base, offset, &target)) target = offset < 0 ? 0 : stream.size;
  if (target < 0) target = 0;
  if (target > stream.size) target = stream.size;
  if (OsSetFilePointer(stream.file, target) != 0) return -1;
  stream.position = target;
  stream.atEnd = false;
  return 0;
}

int PlainStreamReadAt(PlainStream& stream, uint64_t offset, void* destination, size_t count) {
  // Testing offset first keeps the subtraction from wrapping, and no sum is formed that could
  // overflow.
  if (offset > static_cast<uint64_t>(stream.size) ||
      count > static_cast<uint64_t>(stream.size) - offset) {
    return -1;
  }
  if (static_cast<uint64_t>(stream.position) != offset) {
    if (OsSetFilePointer(stream.file, static_cast<int64_t>(offset)) != 0) return -1;
    stream.position = static_cast<int64_t>(offset);
  }
  const int64_t got = OsReadFile(stream.file, destination, count);
  if (got < 0) return -1;
  // A short read still moves position, though the call then returns -1.
  stream.position += got;
  return static_cast<size_t>(got) == count ? 0 : -1;
}
