/*
 * Writes files and records what a run creates, so that the destructor can undo it. Only paths that
 * were absent beforehand enter paths_, and WriteWholeFile records nothing itself.
 */
#include "made_files.h"

#include <filesystem>
#include <fstream>
#include <system_error>

#include "input_file.h"

bool WriteWholeFile(const std::string& path, const std::string& bytes, std::string* error) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << bytes;
  // Closing flushes the buffer, so a late write error still shows in the test below.
  out.close();
  if (!out) {
    *error = path + ": cannot write the file";
    return false;
  }
  return true;
}

namespace fs = std::filesystem;

MadeFiles::~MadeFiles() {
  if (kept_) return;
  std::error_code ec;
  for (auto it = paths_.rbegin(); it != paths_.rend(); ++it) fs::remove_all(*it, ec);
}

bool MadeFiles::FolderWithParents(const fs::path& path, std::string* error) {
  std::error_code ec;
  const fs::path parent = path.parent_path();
  // With only a present, a/b/c makes a/b before a/b/c; parent != path stops the recursion at a
  // root, which is its own parent.
  if (!fs::is_directory(path, ec) && !parent.empty() && parent != path &&
      !FolderWithParents(parent, error)) {
    return false;
  }
  return Folder(path, error);
}

bool MadeFiles::Folder(const fs::path& path, std::string* error) {
  std::error_code ec;
  if (fs::is_directory(path, ec)) return true;
  if (fs::create_directory(path, ec)) {
    paths_.push_back(path);
    return true;
  }
  const std::string name = path.u8string();
  *error = Printable(name, name.size()) + ": cannot make the folder (" +
           (ec ? ec.message() : std::string("a file is in the way")) + ")";
  return false;
}

void MadeFiles::File(const fs::path& path) {
  std::error_code ec;
  // Call this before writing, or the new file counts as already there. symlink_status makes a
  // dangling link count as present too.
  if (!fs::exists(fs::symlink_status(path, ec))) paths_.push_back(path);
}
