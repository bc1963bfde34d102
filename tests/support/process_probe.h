// What the tests ask the system about their own process: memory in use, open files and threads.
#pragma once

#include <cstddef>
#include <string>

// Bytes the allocator has handed out and not taken back (AddressSanitizer's figure under it).
size_t HeapBytesInUse();
size_t ResidentBytes();  // the process's memory held in RAM
// Whether this process holds the file at path open.
bool FileIsOpen(const std::string& path);
int ThreadCount();  // the threads the process runs now, the calling one among them
