#include "os/os_process.h"

#include <windows.h>

#include <string>

#include "os/log.h"

// A mutex named after the claim in the session's namespace: the system removes it with the last
// handle, so a crashed copy never blocks the next.
struct OsSingleCopyRecord {
  HANDLE mutex;
};

OsSingleCopy OsClaimSingleCopy(const char* name) {
  std::wstring mutexName = L"Local\\";
  for (const char* c = name; *c; ++c) {
    const unsigned char ch = static_cast<unsigned char>(*c);
    const bool plain = (ch >= '0' && ch <= '9') || (ch >= 'A' && ch <= 'Z') ||
                       (ch >= 'a' && ch <= 'z') || ch == '-' || ch == '_';
    mutexName += plain ? static_cast<wchar_t>(ch) : L'_';
  }
  mutexName += L"-single-copy";
  const HANDLE mutex = CreateMutexW(nullptr, FALSE, mutexName.c_str());
  if (mutex == nullptr) {
    ReportNotice("cannot make the mutex that keeps a second copy from starting (system error %lu)",
                  GetLastError());
    return nullptr;
  }
  if (GetLastError() == ERROR_ALREADY_EXISTS) {
    ReportNotice("another copy of %s is already running", name);
    CloseHandle(mutex);
    return nullptr;
  }
  return new OsSingleCopyRecord{mutex};
}

void OsReleaseSingleCopy(OsSingleCopy claim) {
  if (claim == nullptr) return;
  CloseHandle(claim->mutex);
  delete claim;
}

void OsLowerThreadPriority() { SetThreadPriority(GetCurrentThread(), THREAD_PRIORITY_BELOW_NORMAL); }

void OsPrepareWindowSystem() {}

// The system's pixels per inch, as a process that declares itself aware of display scaling is
// told them (others are told 96 and stretched).
int OsDisplayScalePercent() {
  const HDC screen = GetDC(nullptr);
  if (screen == nullptr) return 100;
  const int dpi = GetDeviceCaps(screen, LOGPIXELSX);
  ReleaseDC(nullptr, screen);
  return dpi > 0 ? (dpi * 100 + 48) / 96 : 100;
}
