/*
 * Lists a folder in two passes: first the raw names, up to the limit, then after sorting the kind,
 * size, time and identity of each. An error or too many names ends the listing before the second
 * pass, with no entries. An entry that cannot be examined stays in the list with its problem.
 */
#include "library/folder_listing.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "library/outside_text.h"

namespace {

std::string Reason(int error) {
  if (error == ELOOP) return "a link loop";
  if (error == ENOENT) return "a link to nothing";
  return std::strerror(error);
}

void Describe(const struct stat& st, FolderEntry* entry) {
  entry->kind = S_ISREG(st.st_mode) ? EntryKind::kFile : S_ISDIR(st.st_mode) ? EntryKind::kFolder : EntryKind::kOther;
  entry->size = static_cast<int64_t>(st.st_size);
  // Whole seconds and the rest joined as nanoseconds, so two writes within one second can still
  // differ.
  entry->writeTime = static_cast<int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
  entry->device = static_cast<uint64_t>(st.st_dev);
  entry->node = static_cast<uint64_t>(st.st_ino);
}

}  // namespace

FolderListing ListFolder(const std::filesystem::path& folder, size_t limit) {
  FolderListing listing;
  DIR* dir = opendir(folder.c_str());
  if (dir == nullptr) {
    listing.error = Reason(errno);
    return listing;
  }
  std::vector<std::string> names;
  // readdir returns null both at the end and on an error; only errno, cleared beforehand, tells
  // them apart.
  errno = 0;
  while (dirent* d = readdir(dir)) {
    if (std::strcmp(d->d_name, ".") == 0 || std::strcmp(d->d_name, "..") == 0) continue;
    // Tested before adding, so a folder of exactly limit names is still listed.
    if (names.size() == limit) {
      listing.overLimit = true;
      break;
    }
    names.emplace_back(d->d_name);
  }
  const int readError = errno;
  if (!listing.overLimit && readError != 0) listing.error = Reason(readError);
  if (listing.overLimit || !listing.error.empty()) {
    closedir(dir);
    return listing;
  }
  // Byte order makes the result independent of the order in which the system gives the names.
  std::sort(names.begin(), names.end());
  const int fd = dirfd(dir);
  listing.entries.reserve(names.size());
  for (const std::string& name : names) {
    FolderEntry entry;
    entry.path = folder / name;
    // The path keeps the raw bytes, which open the file; only the name for show and comparison
    // becomes UTF-8.
    entry.name = OutsideText(name);
    struct stat st;
    // Flag 0 follows links, so a link is described as its target. The name is looked up from fd,
    // so dir stays open until the loop ends.
    if (fstatat(fd, name.c_str(), &st, 0) == 0) {
      Describe(st, &entry);
    } else {
      entry.kind = EntryKind::kUnreadable;
      entry.problem = Reason(errno);
    }
    listing.entries.push_back(std::move(entry));
  }
  closedir(dir);
  return listing;
}

bool FolderIdentity(const std::filesystem::path& folder, uint64_t* device, uint64_t* node, std::string* error) {
  struct stat st;
  if (stat(folder.c_str(), &st) != 0) {
    *error = Reason(errno);
    return false;
  }
  *device = static_cast<uint64_t>(st.st_dev);
  *node = static_cast<uint64_t>(st.st_ino);
  return true;
}

std::string ShownPath(const std::filesystem::path& path) { return OutsideText(path.native()); }
