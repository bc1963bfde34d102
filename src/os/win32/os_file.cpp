/*
 * Does the game's file work through Win32: opening and reading, naming, testing and making
 * folders, and replacing a file whole. Paths go out through PutPath with '/' separators. An opened
 * handle goes to ShareOpenedFile with the file's identity, and later calls reach it through
 * SystemHandleOf. OsReplaceFile writes a marked temporary file beside its target and moves it
 * over; OsRemoveReplaceLeftovers finds such files by the same mark. After a failure, ask
 * OsLastErrorText on the same thread before another system call changes the reason.
 */
#include "os/os_file.h"

#include <windows.h>
// After windows.h, which they need.
#include <knownfolders.h>
#include <shlobj.h>

#include <cstdio>
#include <string>
#include <vector>

#include "os/shared_files.h"

namespace {

const wchar_t* Wide(const char16_t* path) { return reinterpret_cast<const wchar_t*>(path); }

bool IsSeparator(char16_t c) { return c == u'/' || c == u'\\'; }

// A path from the system into buffer with '/' separators; units written, or -1 when it does
// not fit.
int PutPath(const wchar_t* path, size_t units, char16_t* buffer, size_t capacity) {
  // units leaves out the closing 0, which needs one more place: 3 units fit a capacity of 4 but
  // not of 3.
  if (units + 1 > capacity) return -1;
  for (size_t i = 0; i < units; ++i) buffer[i] = path[i] == L'\\' ? u'/' : static_cast<char16_t>(path[i]);
  buffer[units] = 0;
  return static_cast<int>(units);
}

bool WriteAll(HANDLE file, const void* bytes, size_t size) {
  const char* p = static_cast<const char*>(bytes);
  while (size > 0) {
    const DWORD chunk = size > (1u << 30) ? (1u << 30) : static_cast<DWORD>(size);
    DWORD written = 0;
    // A write that succeeds with nothing written counts as a failure; otherwise the loop would
    // never end.
    if (!WriteFile(file, p, chunk, &written, nullptr) || written == 0) return false;
    p += written;
    size -= written;
  }
  return true;
}

// A replace's new file is the file's name, this mark and six letters or digits: a name no one
// gives a file of their own, so that what a killed save leaves can be told from, say, the
// player's "record.rec.backup".
const wchar_t kReplaceMark[] = L".saving-";
constexpr size_t kReplaceMarkLength = sizeof kReplaceMark / sizeof kReplaceMark[0] - 1;
constexpr size_t kReplaceLetterCount = 6;

// Writes seed in base 62, lowest digit first: 7919 is 45 + 62 * (3 + 62 * 2) and gives "J32000".
// Six digits hold more than 2^32 values, so two different seeds never give the same letters.
std::wstring ReplaceLetters(DWORD seed) {
  static const wchar_t kLetters[] = L"0123456789abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ";
  std::wstring letters;
  for (size_t i = 0; i < kReplaceLetterCount; ++i) {
    letters += kLetters[seed % 62];
    seed /= 62;
  }
  return letters;
}

// The length is compared first, so that the later indexes stay inside name. The file's own part is
// compared without case, as Windows matches names; the mark must match exactly.
bool IsReplaceLeftover(const std::wstring& name, const std::wstring& fileName) {
  if (name.size() != fileName.size() + kReplaceMarkLength + kReplaceLetterCount ||
      _wcsnicmp(name.c_str(), fileName.c_str(), fileName.size()) != 0 ||
      name.compare(fileName.size(), kReplaceMarkLength, kReplaceMark) != 0)
    return false;
  for (size_t i = fileName.size() + kReplaceMarkLength; i < name.size(); ++i) {
    const wchar_t c = name[i];
    if (!((c >= L'A' && c <= L'Z') || (c >= L'a' && c <= L'z') || (c >= L'0' && c <= L'9')))
      return false;
  }
  return true;
}

}  // namespace

OsFile OsOpenNativeFileForRead(const std::filesystem::path& path) {
  return OsCreateFileForRead(reinterpret_cast<const char16_t*>(path.c_str()));
}

OsFile OsCreateFileForRead(const char16_t* path) {
  // Others may read, write, rename or delete the file while the game reads it, as on POSIX.
  const HANDLE handle = CreateFileW(Wide(path), GENERIC_READ,
                                    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                    nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return nullptr;
  BY_HANDLE_FILE_INFORMATION info;
  if (!GetFileInformationByHandle(handle, &info)) {
    const DWORD reason = GetLastError();  // the one OsLastErrorText gives after the close
    CloseHandle(handle);
    SetLastError(reason);
    return nullptr;
  }
  const uint64_t index = static_cast<uint64_t>(info.nFileIndexHigh) << 32 | info.nFileIndexLow;
  return ShareOpenedFile(reinterpret_cast<SystemHandle>(handle),
                         SystemFileId{info.dwVolumeSerialNumber, index});
}

void CloseSystemHandle(SystemHandle handle) { CloseHandle(reinterpret_cast<HANDLE>(handle)); }

int64_t OsGetFileSize(OsFile file) {
  LARGE_INTEGER size;
  if (file == nullptr || !GetFileSizeEx(reinterpret_cast<HANDLE>(SystemHandleOf(file)), &size))
    return -1;
  return size.QuadPart;
}

int64_t OsReadFile(OsFile file, void* destination, size_t count) {
  if (file == nullptr) return -1;
  // Reads at the handle's own pointer: the system's file pointer is shared by every handle of
  // the file.
  const HANDLE handle = reinterpret_cast<HANDLE>(SystemHandleOf(file));
  auto* out = static_cast<char*>(destination);
  size_t done = 0;
  while (done < count) {
    const size_t left = count - done;
    const DWORD chunk = left > (1u << 30) ? (1u << 30) : static_cast<DWORD>(left);
    // With an offset given here, ReadFile on this synchronous handle reads from there and returns
    // when it is done. The 64-bit position is split in two: 0x100000010 gives OffsetHigh 1 and
    // Offset 0x10.
    OVERLAPPED at{};
    at.Offset = static_cast<DWORD>(static_cast<uint64_t>(file->pointer));
    at.OffsetHigh = static_cast<DWORD>(static_cast<uint64_t>(file->pointer) >> 32);
    DWORD got = 0;
    if (!ReadFile(handle, out + done, chunk, &got, &at)) {
      // A read that starts at or past the end fails with this error; the bytes read so far are
      // still returned, or 0.
      if (GetLastError() == ERROR_HANDLE_EOF) break;
      return -1;
    }
    if (got == 0) break;
    done += got;
    file->pointer += got;
  }
  return static_cast<int64_t>(done);
}

int OsGetCurrentDirectory(char16_t* buffer, size_t capacity) {
  wchar_t path[MAX_PATH * 4];
  const DWORD units = GetCurrentDirectoryW(MAX_PATH * 4, path);
  // When the buffer is too small the call returns the size it needs, so a count this large is a
  // failure, not a length.
  if (units == 0 || units >= MAX_PATH * 4) return -1;
  return PutPath(path, units, buffer, capacity);
}

int OsSetCurrentDirectory(const char16_t* path) {
  return SetCurrentDirectoryW(Wide(path)) ? 0 : -1;
}

int OsPathExists(const char16_t* path) {
  return GetFileAttributesW(Wide(path)) != INVALID_FILE_ATTRIBUTES ? 1 : 0;
}

int OsGetGameFolder(char16_t* buffer, size_t capacity) {
  wchar_t path[MAX_PATH * 4];
  const DWORD units = GetModuleFileNameW(nullptr, path, MAX_PATH * 4);
  if (units == 0 || units >= MAX_PATH * 4) return -1;
  // end moves back to just after the last separator: "C:\Games\game.exe" stops at 9 and then drops
  // to 8, giving "C:/Games", while "C:\game.exe" stays at 3, giving "C:/".
  size_t end = units;
  while (end > 0 && path[end - 1] != L'\\' && path[end - 1] != L'/') --end;
  if (end == 0) return -1;
  // "C:\game.exe" keeps the root's separator; a deeper folder drops it.
  if (end > 1 && path[end - 2] != L':') --end;
  return PutPath(path, end, buffer, capacity);
}

// The folder asked for makes no difference: each gets the one folder under roaming application
// data. It is only named here, not made.
int OsGetPlayerFolder(PlayerFolder, char16_t* buffer, size_t capacity) {
  PWSTR roaming = nullptr;
  if (SHGetKnownFolderPath(FOLDERID_RoamingAppData, KF_FLAG_DEFAULT, nullptr, &roaming) != S_OK) {
    CoTaskMemFree(roaming);
    return -1;
  }
  const std::wstring folder = std::wstring(roaming) + L"\\Lumaroc";
  CoTaskMemFree(roaming);
  return PutPath(folder.c_str(), folder.size(), buffer, capacity);
}

uint64_t OsGetFileWriteTime(const char16_t* path) {
  WIN32_FILE_ATTRIBUTE_DATA data;
  if (!GetFileAttributesExW(Wide(path), GetFileExInfoStandard, &data)) return 0;
  return static_cast<uint64_t>(data.ftLastWriteTime.dwHighDateTime) << 32 |
         data.ftLastWriteTime.dwLowDateTime;
}

// Counts the units that belong to the root, 0 for a relative path: "C:/a" gives 3, "C:a" 0, "/a" 1
// and "//server/share/a" 15. A unit is read only when the one before it was not the closing 0, so
// an empty path is not overrun.
size_t OsPathRootLength(const char16_t* path) {
  const char16_t c = path[0];
  if (((c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z')) && path[1] == u':' &&
      IsSeparator(path[2])) {
    return 3;
  }
  if (IsSeparator(c) && IsSeparator(path[1])) {  // "//server/share/"
    size_t at = 2;
    for (int part = 0; part < 2; ++part) {
      const size_t start = at;
      while (path[at] != 0 && !IsSeparator(path[at])) ++at;
      if (at == start) return 0;
      if (path[at] != 0) ++at;
    }
    return at;
  }
  return IsSeparator(c) ? 1 : 0;
}

char OsShownSeparator() { return '\\'; }

// Windows' access rights are not in the file's attributes: a file made and gone again tells.
int OsCanWriteFolder(const char16_t* path) {
  const DWORD attributes = GetFileAttributesW(Wide(path));
  if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0)
    return -1;
  const std::wstring probe = std::wstring(Wide(path)) + L"\\.lumaroc-write-probe";
  const HANDLE handle =
      CreateFileW(probe.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                  FILE_ATTRIBUTE_TEMPORARY | FILE_ATTRIBUTE_HIDDEN | FILE_FLAG_DELETE_ON_CLOSE,
                  nullptr);
  // Closing the handle deletes the probe. A probe name already taken counts as a folder that can
  // be written.
  if (handle == INVALID_HANDLE_VALUE) return GetLastError() == ERROR_FILE_EXISTS ? 1 : 0;
  CloseHandle(handle);
  return 1;
}

int OsMakeFolder(const char16_t* path) {
  if (CreateDirectoryW(Wide(path), nullptr)) return 0;
  // Looked at only after the failure, so a folder that was already there, or that another process
  // made just now, counts as made. A missing parent folder still fails.
  const DWORD attributes = GetFileAttributesW(Wide(path));
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0
             ? 0
             : -1;
}

// The file at path keeps its old contents until the move, so a failure in writing, flushing or
// closing leaves it as it was.
int OsReplaceFile(const char16_t* path, const void* bytes, size_t size) {
  const std::wstring target(Wide(path));
  // The new file's name: the file's own, ".saving-" and six letters or digits no other writer
  // is using, made from this process's id and a count.
  static LONG made = 0;
  HANDLE file = INVALID_HANDLE_VALUE;
  std::wstring temp;
  for (int attempt = 0; attempt < 100 && file == INVALID_HANDLE_VALUE; ++attempt) {
    temp = target + kReplaceMark +
           ReplaceLetters(GetCurrentProcessId() * 7919u + static_cast<DWORD>(InterlockedIncrement(&made)));
    file = CreateFileW(temp.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                       FILE_ATTRIBUTE_NORMAL, nullptr);
    // Only a taken name is worth another try, which gets a new count and so new letters.
    if (file == INVALID_HANDLE_VALUE && GetLastError() != ERROR_FILE_EXISTS) return -1;
  }
  if (file == INVALID_HANDLE_VALUE) return -1;
  // Flushed before the move, so that the name does not pass to data still waiting in the system's
  // cache.
  bool done = WriteAll(file, bytes, size) && FlushFileBuffers(file);
  DWORD failure = done ? 0 : GetLastError();
  // The handle shares nothing, so it must be closed before the move. It is closed after a failed
  // write too, and then the earlier reason stands.
  if (!CloseHandle(file) && done) {
    done = false;
    failure = GetLastError();
  }
  if (done && !MoveFileExW(temp.c_str(), target.c_str(),
                           MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
    done = false;
    failure = GetLastError();
  }
  if (!done) {
    DeleteFileW(temp.c_str());
    SetLastError(failure);  // the reason of the step that failed, not of the clean-up
    return -1;
  }
  return 0;
}

int OsRemoveReplaceLeftovers(const char16_t* path) {
  const std::wstring target(Wide(path));
  size_t nameStart = target.find_last_of(L"/\\");
  nameStart = nameStart == std::wstring::npos ? 0 : nameStart + 1;
  const std::wstring folder = target.substr(0, nameStart);
  WIN32_FIND_DATAW found;
  const HANDLE search = FindFirstFileW((target + kReplaceMark + L"*").c_str(), &found);
  if (search == INVALID_HANDLE_VALUE) return 0;
  // Names are gathered first and deleted after the search is closed, so that deleting does not
  // change a folder being listed.
  std::vector<std::wstring> leftovers;
  do {
    if ((found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0 &&
        IsReplaceLeftover(found.cFileName, target.substr(nameStart)))
      leftovers.push_back(folder + found.cFileName);
  } while (FindNextFileW(search, &found));
  FindClose(search);
  int removed = 0;
  // Only files really deleted are counted. One that OsReplaceFile still has open resists, as it
  // was opened without sharing.
  for (const std::wstring& leftover : leftovers) removed += DeleteFileW(leftover.c_str()) ? 1 : 0;
  return removed;
}

const char* OsLastErrorText() {
  static thread_local char text[256];
  // Taken before the calls below, which can change it.
  const DWORD code = GetLastError();
  wchar_t wide[256];
  const DWORD units = FormatMessageW(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                                     nullptr, code, 0, wide, 256, nullptr);
  // One byte is kept for the closing 0. A text that does not fit gives 0, and so falls back to the
  // bare number.
  int n = units == 0 ? 0
                     : WideCharToMultiByte(CP_UTF8, 0, wide, static_cast<int>(units), text,
                                           sizeof text - 1, nullptr, nullptr);
  while (n > 0 && (text[n - 1] == '\n' || text[n - 1] == '\r' || text[n - 1] == ' ')) --n;
  if (n <= 0) n = std::snprintf(text, sizeof text, "system error %lu", code);
  text[n] = 0;
  return text;
}
