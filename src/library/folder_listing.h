// One folder's entries as the system lists them: the layer under the library scan that differs
// between the systems (POSIX: opendir and stat; the names' bytes as they are).
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

enum class EntryKind { kFile, kFolder, kOther, kUnreadable };

struct FolderEntry {
  std::filesystem::path path;  // the system's own form, to open
  std::string name;            // UTF-8 (library/outside_text.h), for reports and sorting
  EntryKind kind = EntryKind::kOther;
  int64_t size = 0;            // files
  int64_t writeTime = 0;       // the last write, nanoseconds since 1970
  uint64_t device = 0, node = 0;  // what the folder or file is, wherever it is reached from
  std::string problem;         // kUnreadable: why (a link loop, a link to nothing, ...)
};

struct FolderListing {
  std::vector<FolderEntry> entries;  // sorted by the name's bytes; links are followed
  bool overLimit = false;            // more than the limit: entries is empty
  std::string error;                 // the folder itself cannot be read: why; entries is empty
};

// Lists the folder's entries but "." and "..", at most limit of them.
FolderListing ListFolder(const std::filesystem::path& folder, size_t limit);

// What the folder at path is (its device and node, as FolderEntry has them); false with *error
// when it cannot be looked at.
bool FolderIdentity(const std::filesystem::path& folder, uint64_t* device, uint64_t* node,
                    std::string* error);

// The path as the report shows it: UTF-8 (library/outside_text.h), '/' between the names.
std::string ShownPath(const std::filesystem::path& path);
