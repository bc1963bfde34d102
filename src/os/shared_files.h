// The OS layer's open files: one system handle per file however many OsFile handles read it,
// each OsFile with its own file pointer. The file layer allows 32768 open streams, more than a
// POSIX process may hold descriptors, and more than Wine can give handles (it keeps a host
// descriptor behind each). The system's part opens, identifies, reads and closes.
#pragma once

#include <cstddef>
#include <cstdint>

#include "os/os_file.h"

struct OsFileRecord {
  size_t shared;    // the row of the file in the table
  int64_t pointer;  // this handle's own file pointer
};

using SystemHandle = intptr_t;
struct SystemFileId {  // what tells one file from another on the system
  uint64_t volume;
  uint64_t file;
};

// A new OsFile for a freshly opened system handle of the file: it joins the row of an open of
// the same file, closing the new system handle, or takes a row of its own.
OsFile ShareOpenedFile(SystemHandle handle, SystemFileId id);
SystemHandle SystemHandleOf(OsFile file);

void CloseSystemHandle(SystemHandle handle);  // each system's own
