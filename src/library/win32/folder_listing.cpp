/*
 * Lists a folder in two passes: ListFolder first collects the names and closes the search, then
 * sorts them and opens each through Describe for its kind, size, write time and identity. An entry
 * that cannot be opened stays in the list with a reason, while a failed search or too many names
 * gives a listing with no entries. FolderIdentity uses the same lookup for a single folder.
 */
#include "library/folder_listing.h"

#include <windows.h>

#include <algorithm>
#include <utility>

#include "os/os_file.h"
#include "os/utf.h"

namespace {

std::string Reason(DWORD error) {
  if (error == ERROR_CANT_RESOLVE_FILENAME) return "a link loop";
  if (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND) return "a link to nothing";
  // OsLastErrorText takes no argument, so the saved code is put back for it; calls made since may
  // have replaced it.
  SetLastError(error);
  return OsLastErrorText();
}

std::string Utf8(const std::wstring& wide) {
  static_assert(sizeof(wchar_t) == sizeof(char16_t), "Windows' wide characters are UTF-16");
  // A UTF-16 unit needs at most 3 bytes of UTF-8, so 2 units get 7 bytes, one of them spare.
  std::string out(wide.size() * 3 + 1, '\0');
  const long n = Utf16ToUtf8(reinterpret_cast<const char16_t*>(wide.c_str()), wide.size(), &out[0], out.size());
  return n >= 0 ? out.substr(0, static_cast<size_t>(n)) : "?";
}

// What is at path, links and junctions followed (a loop of them fails to open).
bool Describe(const std::filesystem::path& path, FolderEntry* entry, DWORD* error) {
  // No access rights are asked for, which is enough to read attributes; without the backup flag a
  // folder would not open.
  const HANDLE file = CreateFileW(path.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                  OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (file == INVALID_HANDLE_VALUE) {
    *error = GetLastError();
    return false;
  }
  BY_HANDLE_FILE_INFORMATION info;
  const bool known = GetFileInformationByHandle(file, &info) != 0;
  *error = GetLastError();
  CloseHandle(file);
  if (!known) return false;
  entry->kind = (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0 ? EntryKind::kFolder : EntryKind::kFile;
  entry->size = static_cast<int64_t>(uint64_t{info.nFileSizeHigh} << 32 | info.nFileSizeLow);
  const uint64_t time = uint64_t{info.ftLastWriteTime.dwHighDateTime} << 32 | info.ftLastWriteTime.dwLowDateTime;
  entry->writeTime = (static_cast<int64_t>(time) - 116444736000000000) * 100;  // from 1601 in 100 ns
  entry->device = info.dwVolumeSerialNumber;
  entry->node = uint64_t{info.nFileIndexHigh} << 32 | info.nFileIndexLow;
  return true;
}

}  // namespace

FolderListing ListFolder(const std::filesystem::path& folder, size_t limit) {
  FolderListing listing;
  WIN32_FIND_DATAW found;
  const HANDLE search = FindFirstFileExW((folder / L"*").c_str(), FindExInfoBasic, &found, FindExSearchNameMatch,
                                         nullptr, FIND_FIRST_EX_LARGE_FETCH);
  if (search == INVALID_HANDLE_VALUE) {
    listing.error = Reason(GetLastError());
    return listing;
  }
  std::vector<std::pair<std::string, std::wstring>> names;  // UTF-8, the system's own
  do {
    const std::wstring name = found.cFileName;
    if (name == L"." || name == L"..") continue;
    // Checked before adding: with a limit of 2, two names pass and a third sets overLimit.
    if (names.size() == limit) {
      listing.overLimit = true;
      break;
    }
    names.emplace_back(Utf8(name), name);
  } while (FindNextFileW(search, &found));
  const DWORD error = GetLastError();
  FindClose(search);
  // After the break above, error is left from some earlier call, so overLimit is tested first.
  if (!listing.overLimit && error != ERROR_NO_MORE_FILES) listing.error = Reason(error);
  if (listing.overLimit || !listing.error.empty()) return listing;
  std::sort(names.begin(), names.end());
  listing.entries.reserve(names.size());
  for (const auto& [utf8, wide] : names) {
    FolderEntry entry;
    // Built from the system's own spelling, since the UTF-8 name may be just "?".
    entry.path = folder / wide;
    entry.name = utf8;
    DWORD why = 0;
    if (!Describe(entry.path, &entry, &why)) {
      entry.kind = EntryKind::kUnreadable;
      entry.problem = Reason(why);
    }
    listing.entries.push_back(std::move(entry));
  }
  return listing;
}

// On failure only error is written. Two paths that lead to one folder give the same pair.
bool FolderIdentity(const std::filesystem::path& folder, uint64_t* device, uint64_t* node, std::string* error) {
  FolderEntry entry;
  DWORD why = 0;
  if (!Describe(folder, &entry, &why)) {
    *error = Reason(why);
    return false;
  }
  *device = entry.device;
  *node = entry.node;
  return true;
}

std::string ShownPath(const std::filesystem::path& path) { return Utf8(path.generic_wstring()); }
