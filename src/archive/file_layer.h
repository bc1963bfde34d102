// The file layer every content file is opened through: the stream table, the open-file table,
// the plain and archive-aware stream sets, and the read operations the game calls.
// With archives in use (the default), an archive named after a folder on a path stands in for
// that folder: see archive_lookup.h.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>

using StreamHandle = uint32_t;  // slot index | 0xF0000000; 0 means no stream

// The table of stream operations that everything opening a content file calls.
struct StreamOps {
  StreamHandle (*open)(const char16_t* path, int readCache, int flag, int backgroundRead);
  int (*close)(StreamHandle stream);
  int64_t (*tell)(StreamHandle stream);
  int (*seek)(StreamHandle stream, int64_t offset, int origin);
  int64_t (*read)(void* destination, size_t itemSize, size_t itemCount, StreamHandle stream);
  int (*atEnd)(StreamHandle stream);
};
extern StreamOps streamOps;

// Calls through streamOps. Loaders open with (path, 0, 1, 0).
StreamHandle StreamOpen(const char16_t* path, int readCache, int flag, int backgroundRead);
int StreamClose(StreamHandle stream);                   // 0, -1 for an empty slot
int64_t StreamTell(StreamHandle stream);                // position, -1 for an empty slot
int StreamSeek(StreamHandle stream, int64_t offset, int origin);  // 0 or -1
int64_t StreamRead(void* destination, size_t itemSize, size_t itemCount,
                   StreamHandle stream);                // whole items read, -1 for an empty slot
int StreamAtEnd(StreamHandle stream);                   // -1 when at the end, else 0

// A file outside the game's content (a song of the player's) by its path as the system names it:
// a plain stream of the table, opened past the stream set, the archives and the code page.
StreamHandle OpenNativeStream(const std::filesystem::path& path);  // 0 when it cannot be opened

// The game's read operations; paths are Shift-JIS narrow text.
int OpenReadFile(const char* path, int flags);          // File handle; 0 not found; -1 no handle
int ReadFileBytes(void* destination, int byteCount, int file);  // bytes copied; -1 bad handle
int CloseReadFile(int file);                            // 0; -1 bad handle

// Settings, made before the kit starts.
int SetArchiveUse(int enabled);
int SetArchiveExtension(const char* extension);

// Called by the kit: at start (lock, sweep, stream set) and at end (sweep, lock deleted).
void StartFileLayer();
void EndFileLayer();
