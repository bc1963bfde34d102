// POSIX stand-ins for the Windows file calls the file layer is written against. Paths are UTF-16
// and take either separator; a path whose exact spelling does not exist is resolved component by
// component without regard to ASCII letter case, as Windows opens files.
#pragma once

#include <cstddef>
#include <cstdint>

struct OsFileRecord;
using OsFile = OsFileRecord*;  // nullptr: no file

OsFile OsCreateFileForRead(const char16_t* path);  // existing file, read only; nullptr on failure
// Another handle to an open file, with its own file pointer at 0; nullptr on failure.
OsFile OsDuplicateHandle(OsFile file);
int64_t OsGetFileSize(OsFile file);                // size in bytes, -1 on failure
int OsSetFilePointer(OsFile file, int64_t offset); // from the start; 0, or -1 on failure
int64_t OsReadFile(OsFile file, void* destination, size_t count);  // bytes read, -1 on failure
void OsCloseHandle(OsFile file);                   // nullptr is ignored

// The working directory as UTF-16 with '/' separators; units written (no terminator
// counted), or -1 when it does not fit in capacity units including the terminator.
int OsGetCurrentDirectory(char16_t* buffer, size_t capacity);
