#include "made_files.h"

#include <filesystem>
#include <system_error>

#include "input_file.h"

namespace fs = std::filesystem;

MadeFiles::~MadeFiles() {
  if (kept_) return;
  std::error_code ec;
  for (auto it = paths_.rbegin(); it != paths_.rend(); ++it) fs::remove_all(*it, ec);
}

bool MadeFiles::FolderWithParents(const std::string& path, std::string* error) {
  std::error_code ec;
  const fs::path parent = fs::path(path).parent_path();
  if (!fs::is_directory(path, ec) && !parent.empty() && parent != path &&
      !FolderWithParents(parent.string(), error)) {
    return false;
  }
  return Folder(path, error);
}

bool MadeFiles::Folder(const std::string& path, std::string* error) {
  std::error_code ec;
  if (fs::is_directory(path, ec)) return true;
  if (fs::create_directory(path, ec)) {
    paths_.push_back(path);
    return true;
  }
  *error = Printable(path, path.size()) + ": cannot make the folder (" +
           (ec ? ec.message() : std::string("a file is in the way")) + ")";
  return false;
}

void MadeFiles::File(const std::string& path) {
  std::error_code ec;
  if (!fs::exists(fs::symlink_status(path, ec))) paths_.push_back(path);
}
