// The folders and files one run of a tool makes. Unless the run keeps them they are removed
// again, newest first, so that a failed run leaves nothing behind; what was there before the
// run is left where it is.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

// Writes bytes as the whole file at path; false with *error naming the file when it cannot.
bool WriteWholeFile(const std::string& path, const std::string& bytes, std::string* error);

class MadeFiles {
 public:
  MadeFiles() = default;
  ~MadeFiles();
  MadeFiles(const MadeFiles&) = delete;
  MadeFiles& operator=(const MadeFiles&) = delete;

  // Makes the folder unless it is there; false with *error naming the folder when it can be
  // neither (its parent missing, a file in the way).
  bool Folder(const std::filesystem::path& path, std::string* error);
  // Folder, with every missing folder above it made first.
  bool FolderWithParents(const std::filesystem::path& path, std::string* error);
  // Notes a file about to be written, when nothing is at its path yet.
  void File(const std::filesystem::path& path);
  // The run succeeded: everything it made stays.
  void Keep() { kept_ = true; }

 private:
  std::vector<std::filesystem::path> paths_;
  bool kept_ = false;
};
