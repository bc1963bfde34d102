// Reading archives: one file holding a folder tree, every byte XOR-ed with the archive key, file
// contents stored plain or LZ-coded. Versions 0-5 use the 32-bit layout, version 6 the 64-bit.
// Every size and offset read from an archive is checked against its buffers and the file before
// use: a damaged archive fails to open, or the damaged file in it fails to open.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

#include "archive/archive_key.h"

struct ArchiveState;
struct ArchiveFile;

// One entry of an archive's file table, widened to 64 bits.
struct ArchiveEntry {
  uint64_t nameOffset;
  bool directory;
  uint64_t creationTime;   // Windows file times
  uint64_t lastWriteTime;
  uint64_t dataOffset;     // file: from the data area's start; folder: its directory record
  uint64_t dataSize;
  bool compressed;
  uint64_t storedSize;     // bytes stored in the archive
};

// Why an archive did not open, for a tool to tell its user. Everything it says is taken when the
// open fails, the system's words too, so a message made later tells the same.
struct ArchiveOpenFailure {
  enum What {
    kNone,
    kCannotOpen,      // the path does not open as a file
    kCutShort,        // the file ends at byte fileSize, before its header or tables end at `needed`
    kNotAnArchive,    // no signature under the key nor under the fallback key
    kUnknownVersion,  // a version past 6, in `needed`
    kDamagedHeader,   // the header puts the tables outside their block
    kNoMemory,
  };
  What what = kNone;
  uint64_t fileSize = 0;
  uint64_t needed = 0;
  std::string systemReason;  // kCannotOpen: OsLastErrorText as the failing call left it
};

// What is wrong with a file that did not open as an archive, as words that follow its name
// ("cut short at byte 4000000 (the archive runs to byte 5000000)"); keyGiven: a key was named.
std::string ArchiveOpenFailureText(const ArchiveOpenFailure& why, bool keyGiven);

// Opens the archive at path under the given key, or the built-in key then the fallback key.
// nullptr on failure, with the reason in *failure when it is given.
ArchiveState* OpenArchive(const char16_t* path, const ArchiveKey* key = nullptr,
                          ArchiveOpenFailure* failure = nullptr);
void CloseArchive(ArchiveState* archive);   // closes its stream, frees its tables
int ArchiveCodePage(const ArchiveState* archive);  // the effective code page of its names
int ArchiveVersion(const ArchiveState* archive);

// Finds the file at path (bytes in the archive's code page, from the root; '\\' and '/' both
// separate folders). False for folders and for paths through missing folders.
bool FindArchiveEntry(ArchiveState* archive, const char* path, size_t length, ArchiveEntry& entry);

ArchiveFile* OpenArchiveFile(ArchiveState* archive, const char* path, size_t length);  // nullptr: failure
uint32_t ReadArchiveFile(ArchiveFile* file, void* destination, uint32_t count);  // bytes copied
int SeekArchiveFile(ArchiveFile* file, int64_t offset, int origin);  // clamps to 0..size; 0
uint64_t TellArchiveFile(const ArchiveFile* file);
int ArchiveFileAtEnd(const ArchiveFile* file);  // -1 when a read met the end, else 0
void CloseArchiveFile(ArchiveFile* file);

// Visits every entry below the root, parents before children, each folder once. path holds the
// entry's cased names joined by '/', in the archive's code page. A visitor returning false stops
// the walk; the result is false when the walk stopped or met a damaged table, a folder entry
// that leads back to a folder already walked among them.
struct ArchiveListing {
  const char* path;
  size_t pathLength;
  const ArchiveEntry& entry;
};
bool WalkArchive(const ArchiveState* archive, const std::function<bool(const ArchiveListing&)>& visit);
