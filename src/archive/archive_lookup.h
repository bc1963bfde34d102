// The archive-first lookup: which archive, if any, stands in for a folder on a path, and the
// cache that keeps every archive it opened. Runs under the file layer's LayerLock.
#pragma once

#include <cstddef>
#include <cstdint>

struct ArchiveFile;

enum class ArchiveOpenResult {
  NoArchive,  // no archive stands in for a folder on the path: open the plain file
  Opened,     // the file came from an archive
  Missing,    // an archive stands in for a folder on the path and does not hold the file
};

// The archive-first step of a stream open: on Opened, slot and file hold the archive's cache
// slot and the file opened in it.
ArchiveOpenResult ArchiveFirstOpen(const char16_t* path, int& slot, ArchiveFile*& file);
void InArchiveClose(int slot, ArchiveFile* file);  // drops the archive's count; it stays cached
void SweepArchiveCache();                          // closes every cached archive no file uses

// The absolute form of a path: the working directory's, upper-cased, '/'-separated, without
// "." and ".." components or a trailing separator. Units written, or -1 when it does not fit.
int MakeFullPath(const char16_t* path, char16_t* out, size_t capacity);

// What the cache holds and has done, for tests.
int ArchiveCacheOccupied();      // cached archives
uint64_t ArchiveOpenAttempts();  // archive opens tried since program start
