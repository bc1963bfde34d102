/*
 * Lets several OsFile handles read one file through a single system handle. Opening joins or fills
 * a row of the table, the record keeps that row's index, and closing the last user closes the
 * system handle and frees the row for reuse. The mutex guards the table, while a record's own
 * pointer is changed without it.
 */
#include "os/shared_files.h"

#include <mutex>
#include <vector>

namespace {

struct SharedFile {
  SystemHandle handle = 0;
  SystemFileId id{};
  // 0 marks a free row, whose old id must not be matched.
  int users = 0;
};

std::mutex sharedLock;
std::vector<SharedFile> sharedFiles;

}  // namespace

OsFile ShareOpenedFile(SystemHandle handle, SystemFileId id) {
  std::lock_guard<std::mutex> guard(sharedLock);
  size_t freeRow = sharedFiles.size();
  for (size_t i = 0; i < sharedFiles.size(); ++i) {
    SharedFile& s = sharedFiles[i];
    if (s.users > 0 && s.id.volume == id.volume && s.id.file == id.file) {
      CloseSystemHandle(handle);
      ++s.users;
      return new OsFileRecord{i, 0};
    }
    // Rows are reused but never erased, because live records hold their indexes.
    if (s.users == 0 && freeRow == sharedFiles.size()) freeRow = i;
  }
  if (freeRow == sharedFiles.size()) sharedFiles.emplace_back();
  sharedFiles[freeRow] = SharedFile{handle, id, 1};
  return new OsFileRecord{freeRow, 0};
}

SystemHandle SystemHandleOf(OsFile file) {
  std::lock_guard<std::mutex> guard(sharedLock);
  return sharedFiles[file->shared].handle;
}

OsFile OsDuplicateHandle(OsFile file) {
  if (file == nullptr) return nullptr;
  std::lock_guard<std::mutex> guard(sharedLock);
  ++sharedFiles[file->shared].users;
  return new OsFileRecord{file->shared, 0};
}

int OsSetFilePointer(OsFile file, int64_t offset) {
  if (file == nullptr || offset < 0) return -1;
  file->pointer = offset;
  return 0;
}

void OsCloseHandle(OsFile file) {
  if (file == nullptr) return;
  {
    std::lock_guard<std::mutex> guard(sharedLock);
    SharedFile& s = sharedFiles[file->shared];
    if (--s.users == 0) {
      CloseSystemHandle(s.handle);
      s.handle = 0;
    }
  }
  delete file;
}
