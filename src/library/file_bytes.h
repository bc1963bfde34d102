// Reading a small file of the player's whole, bounded, read only.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>

// Reads the file at path whole when it holds at most limit bytes. False with *error: the
// system's reason, or "larger than N bytes" for a file that grew past the limit.
bool ReadSmallFile(const std::filesystem::path& path, int64_t limit, std::string* bytes, std::string* error);
