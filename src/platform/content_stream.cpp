/*
 * Turns the kit's narrow paths into UTF-16 to open streams, reads a stream whole into memory, and
 * reports content that failed to load. A handle of 0 means that nothing was opened.
 */
#include "platform/content_stream.h"

#include <cstring>

#include "os/log.h"
#include "os/utf.h"
#include "platform/kit_internal.h"

namespace {
// Content paths are short; a longer one is refused rather than cut.
constexpr size_t kMaxPathUnits = 1024;
}  // namespace

StreamHandle OpenContentStream(const char* path) {
  if (path == nullptr) return 0;
  char16_t wide[kMaxPathUnits + 2];
  const long bytes = ConvertCharset("CP932", "UTF-16LE", path, std::strlen(path),
                                    reinterpret_cast<char*>(wide), sizeof wide);
  if (bytes < 0) return 0;
  return StreamOpen(wide, 0, 1, 0);
}

void ReportLoadFailure(const char* path, const char* reason) {
  const std::string name = path != nullptr ? NarrowToUtf8(path) : std::string();
  ReportProblemOnce(name.c_str(), "cannot load %s: %s", name.c_str(), reason);
}

bool ReadWholeStream(StreamHandle stream, size_t maxBytes, std::vector<uint8_t>& bytes) {
  // The position at the end is the size, checked against maxBytes before any memory is taken for
  // it.
  if (StreamSeek(stream, 0, 2) != 0) return false;
  const int64_t size = StreamTell(stream);
  if (size < 0 || static_cast<uint64_t>(size) > maxBytes || StreamSeek(stream, 0, 0) != 0)
    return false;
  bytes.resize(static_cast<size_t>(size));
  if (size == 0) return true;
  // With items of one byte the result counts bytes, so a short read returns false, though bytes
  // keeps its full size.
  return StreamRead(bytes.data(), 1, bytes.size(), stream) == size;
}
