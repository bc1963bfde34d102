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

// The access list that lets the user this process runs as, and nobody else, read and write:
// protected, so that nothing is inherited from the folder. Empty when the user is unknown.
std::wstring OwnerOnlyAccess() {
  HANDLE token = nullptr;
  if (!OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token)) return {};
  std::wstring sddl;
  DWORD size = 0;
  GetTokenInformation(token, TokenUser, nullptr, 0, &size);
  std::string buffer(size, '\0');
  wchar_t* sid = nullptr;
  if (size > 0 && GetTokenInformation(token, TokenUser, &buffer[0], size, &size) &&
      ConvertSidToStringSidW(reinterpret_cast<TOKEN_USER*>(&buffer[0])->User.Sid, &sid)) {
    sddl = std::wstring(L"D:P(A;;FA;;;") + sid + L")";
    LocalFree(sid);
  }
  CloseHandle(token);
  return sddl;
}

// The file's own access list in the same words; empty when it cannot be read.
std::wstring AccessOf(HANDLE file) {
  PSECURITY_DESCRIPTOR descriptor = nullptr;
  if (GetSecurityInfo(file, SE_FILE_OBJECT, DACL_SECURITY_INFORMATION, nullptr, nullptr, nullptr,
                      nullptr, &descriptor) != ERROR_SUCCESS)
    return {};
  wchar_t* text = nullptr;
  std::wstring sddl;
  if (ConvertSecurityDescriptorToStringSecurityDescriptorW(descriptor, SDDL_REVISION_1,
                                                           DACL_SECURITY_INFORMATION, &text, nullptr)) {
    sddl = text;
    LocalFree(text);
  }
  LocalFree(descriptor);
  return sddl;
}

}  // namespace

KeyFileRead ReadKeyFile(const std::string& path, char* bytes, size_t capacity, size_t& got,
                        std::string& error) {
  const std::u16string wide = Utf16FromUtf8(path);
  const HANDLE file = CreateFileW(Wide(wide), GENERIC_READ | READ_CONTROL | WRITE_DAC, FILE_SHARE_READ,
                                  nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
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
  const std::wstring owner = OwnerOnlyAccess();
  if (!owner.empty() && AccessOf(file) != owner) {
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    BOOL present = FALSE, defaulted = FALSE;
    PACL access = nullptr;
    if (ConvertStringSecurityDescriptorToSecurityDescriptorW(owner.c_str(), SDDL_REVISION_1,
                                                             &descriptor, nullptr)) {
      if (GetSecurityDescriptorDacl(descriptor, &present, &access, &defaulted) &&
          SetSecurityInfo(file, SE_FILE_OBJECT,
                          DACL_SECURITY_INFORMATION | PROTECTED_DACL_SECURITY_INFORMATION, nullptr,
                          nullptr, access, nullptr) == ERROR_SUCCESS)
        ReportProblem("%s: was open to others; it is now readable by its owner only", path.c_str());
      LocalFree(descriptor);
    }
  }
  CloseHandle(file);
  return KeyFileRead::kRead;
}

bool MakeKeyFile(const std::string& path, const char* bytes, size_t size, bool& exists,
                 std::string& error) {
  exists = false;
  const std::wstring owner = OwnerOnlyAccess();
  SECURITY_ATTRIBUTES attributes{sizeof attributes, nullptr, FALSE};
  if (owner.empty() || !ConvertStringSecurityDescriptorToSecurityDescriptorW(
                           owner.c_str(), SDDL_REVISION_1, &attributes.lpSecurityDescriptor, nullptr)) {
    error = Failure(path, "cannot be made private");
    return false;
  }
  // Written beside its place, then moved there: a move without MOVEFILE_REPLACE_EXISTING never
  // replaces a file already there.
  const std::u16string fresh = Utf16FromUtf8(path + ".new");
  const std::u16string wide = Utf16FromUtf8(path);
  DeleteFileW(Wide(fresh));
  const HANDLE file = CreateFileW(Wide(fresh), GENERIC_WRITE, 0, &attributes, CREATE_NEW,
                                  FILE_ATTRIBUTE_NORMAL, nullptr);
  LocalFree(attributes.lpSecurityDescriptor);
  DWORD written = 0;
  bool ok = file != INVALID_HANDLE_VALUE &&
            WriteFile(file, bytes, static_cast<DWORD>(size), &written, nullptr) && written == size &&
            FlushFileBuffers(file);
  if (file != INVALID_HANDLE_VALUE) CloseHandle(file);
  ok = ok && MoveFileExW(Wide(fresh), Wide(wide), MOVEFILE_WRITE_THROUGH);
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
