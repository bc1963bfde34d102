// Files and bytes that come from outside, as the tools read and quote them.
#pragma once

#include <cstddef>
#include <filesystem>
#include <string>

#include "os/utf.h"  // Printable, with which the tools quote outside bytes

// "" when something that is not a folder is at path, else what is wrong, after the path:
// "PATH: no such file" or "PATH: is a folder, not a file".
std::string InputFileProblem(const std::filesystem::path& path);
// "" when path is a folder, else "PATH: no such folder" or "PATH: not a folder".
std::string InputFolderProblem(const std::string& path);

// Reads the file at path whole. False with *error naming the file and what is wrong with it:
// "PATH: no such file", "PATH: is a folder, not a file" or "PATH: cannot be read (REASON)".
bool ReadInputFile(const std::filesystem::path& path, std::string* bytes, std::string* error);

