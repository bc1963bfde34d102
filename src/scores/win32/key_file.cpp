#include "scores/key_file.h"

#include <windows.h>
#include <aclapi.h>
#include <sddl.h>

#include "os/log.h"
#include "os/os_file.h"
#include "os/utf.h"

namespace {

const wchar_t* Wide(const std::u16string& path) { return reinterpret_cast<const wchar_t*>(path.c_str()); }

std::string Failure(const std::string& path, const char* what) {
  return path + ": " + what + ": " + OsLastErrorText();
}

// The user this process runs as: a TOKEN_USER, whose Sid points into the bytes; empty when
// unknown.
std::string ProcessUser() {
  HANDLE token = nullptr;
  if (!OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token)) return {};
  DWORD size = 0;
  GetTokenInformation(token, TokenUser, nullptr, 0, &size);
  std::string user(size, '\0');
  if (size == 0 || !GetTokenInformation(token, TokenUser, &user[0], size, &size)) user.clear();
  CloseHandle(token);
  return user;
}

PSID SidOf(std::string& user) { return reinterpret_cast<TOKEN_USER*>(&user[0])->User.Sid; }

// The access list that lets the user, and nobody else, read and write: protected, so that
// nothing is inherited from the folder. Empty when the user is unknown.
std::wstring OwnerOnlyAccess(std::string& user) {
  wchar_t* sid = nullptr;
  if (user.empty() || !ConvertSidToStringSidW(SidOf(user), &sid)) return {};
  const std::wstring sddl = std::wstring(L"D:P(A;;FA;;;") + sid + L")";
  LocalFree(sid);
  return sddl;
}

// Whether the file's access list lets anyone at it but the user, and the system and the
// administrators, whom Windows lets at every file anyway.
bool OpenToOthers(HANDLE file, PSID user) {
  PACL access = nullptr;
  PSECURITY_DESCRIPTOR descriptor = nullptr;
  if (GetSecurityInfo(file, SE_FILE_OBJECT, DACL_SECURITY_INFORMATION, nullptr, nullptr, &access,
                      nullptr, &descriptor) != ERROR_SUCCESS)
    return true;
  bool open = access == nullptr;  // no list at all: open to everyone
  for (DWORD i = 0; !open && i < access->AceCount; ++i) {
    ACE_HEADER* ace = nullptr;
    if (!GetAce(access, i, reinterpret_cast<void**>(&ace)) || ace->AceType != ACCESS_ALLOWED_ACE_TYPE)
      continue;
    const PSID sid = &reinterpret_cast<ACCESS_ALLOWED_ACE*>(ace)->SidStart;
    open = !EqualSid(sid, user) && !IsWellKnownSid(sid, WinLocalSystemSid) &&
           !IsWellKnownSid(sid, WinBuiltinAdministratorsSid);
  }
  LocalFree(descriptor);
  return open;
}

// Writes size bytes to a new file at fresh, private from its first byte and flushed to the disk;
// false with the system's reason left for OsLastErrorText.
bool WritePrivateFile(const std::u16string& fresh, const char* bytes, size_t size) {
  std::string user = ProcessUser();
  const std::wstring owner = OwnerOnlyAccess(user);
  SECURITY_ATTRIBUTES attributes{sizeof attributes, nullptr, FALSE};
  if (owner.empty() || !ConvertStringSecurityDescriptorToSecurityDescriptorW(
                           owner.c_str(), SDDL_REVISION_1, &attributes.lpSecurityDescriptor, nullptr))
    return false;
  DeleteFileW(Wide(fresh));
  const HANDLE file = CreateFileW(Wide(fresh), GENERIC_WRITE, 0, &attributes, CREATE_NEW,
                                  FILE_ATTRIBUTE_NORMAL, nullptr);
  const DWORD created = GetLastError();
  LocalFree(attributes.lpSecurityDescriptor);
  if (file == INVALID_HANDLE_VALUE) {
    SetLastError(created);
    return false;
  }
  DWORD written = 0;
  const bool ok = WriteFile(file, bytes, static_cast<DWORD>(size), &written, nullptr) &&
                  written == size && FlushFileBuffers(file);
  const DWORD saved = GetLastError();
  CloseHandle(file);
  SetLastError(saved);
  return ok;
}

// Made private again by a private copy put in its place, the same bytes: Wine, unlike Windows,
// takes a new access list for an existing file without taking the reading from others away.
// A drive that keeps no access lists (FAT) leaves it as open as before, and the log says so.
void MakePrivateAgain(const std::string& path, const char* bytes, size_t size, std::string& user) {
  const std::u16string wide = Utf16FromUtf8(path);
  const std::u16string fresh = Utf16FromUtf8(path + ".new");
  const bool replaced = WritePrivateFile(fresh, bytes, size) &&
                        MoveFileExW(Wide(fresh), Wide(wide), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH);
  std::string reason;
  bool madePrivate = false;
  if (!replaced) {
    reason = OsLastErrorText();
  } else {
    const HANDLE again = CreateFileW(Wide(wide), READ_CONTROL, FILE_SHARE_READ, nullptr,
                                     OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (again == INVALID_HANDLE_VALUE) {
      reason = OsLastErrorText();
    } else {
      madePrivate = !OpenToOthers(again, SidOf(user));
      CloseHandle(again);
      if (!madePrivate) reason = "its drive keeps no access lists";
    }
  }
  DeleteFileW(Wide(fresh));
  if (madePrivate)
    ReportProblem("%s: was open to others; it is now readable by its owner only", path.c_str());
  else
    ReportProblem("%s: is open to others and cannot be made private: %s", path.c_str(), reason.c_str());
}

}  // namespace

KeyFileRead ReadKeyFile(const std::string& path, char* bytes, size_t capacity, size_t& got,
                        std::string& error) {
  const std::u16string wide = Utf16FromUtf8(path);
  const HANDLE file = CreateFileW(Wide(wide), GENERIC_READ | READ_CONTROL, FILE_SHARE_READ, nullptr,
                                  OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) {
    if (GetLastError() == ERROR_FILE_NOT_FOUND) return KeyFileRead::kMissing;
    error = Failure(path, "cannot be read");
    return KeyFileRead::kFailed;
  }
  got = 0;
  DWORD n = 0;
  while (got < capacity &&
         ReadFile(file, bytes + got, static_cast<DWORD>(capacity - got), &n, nullptr) && n > 0)
    got += n;
  LARGE_INTEGER size{};
  const bool whole = GetFileSizeEx(file, &size) && size.QuadPart == static_cast<LONGLONG>(got);
  std::string user = ProcessUser();
  const bool open = !user.empty() && OpenToOthers(file, SidOf(user));
  CloseHandle(file);
  if (open && whole) MakePrivateAgain(path, bytes, got, user);
  return KeyFileRead::kRead;
}

bool MakeKeyFile(const std::string& path, const char* bytes, size_t size, bool& exists,
                 std::string& error) {
  exists = false;
  // Written beside its place, then moved there: a move without MOVEFILE_REPLACE_EXISTING never
  // replaces a file already there.
  const std::u16string fresh = Utf16FromUtf8(path + ".new");
  const std::u16string wide = Utf16FromUtf8(path);
  const bool ok = WritePrivateFile(fresh, bytes, size) &&
                  MoveFileExW(Wide(fresh), Wide(wide), MOVEFILE_WRITE_THROUGH);
  const DWORD saved = GetLastError();
  DeleteFileW(Wide(fresh));
  if (!ok) {
    exists = saved == ERROR_ALREADY_EXISTS || saved == ERROR_FILE_EXISTS;
    SetLastError(saved);
    error = Failure(path, "cannot be written");
    return false;
  }
  return true;
}
