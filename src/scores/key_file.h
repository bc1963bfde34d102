// The player key's file as the system keeps it: readable and writable by its owner only (POSIX:
// mode 0600; Windows: a protected access list naming the user alone), made once and never
// replaced. Paths are UTF-8.
#pragma once

#include <cstddef>
#include <string>

enum class KeyFileRead { kRead, kMissing, kFailed };

// Up to capacity bytes of the file at path (got: how many). A file others may read is made
// private again first, and the log says so. kFailed with a one-line reason in error.
KeyFileRead ReadKeyFile(const std::string& path, char* bytes, size_t capacity, size_t& got,
                        std::string& error);
// Makes the file at path with size bytes, private from its first byte and whole on the disk
// before it takes its name. False with a one-line reason; exists is then true when a file was
// already at path (another copy of the game made it first), which is left as it is.
bool MakeKeyFile(const std::string& path, const char* bytes, size_t size, bool& exists,
                 std::string& error);
