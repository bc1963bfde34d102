/*
 * Answers from the C runtime's heap and from Windows' process, file and thread calls, each taken
 * afresh; ResidentBytes and ThreadCount return 0 when the system refuses.
 */
#include "process_probe.h"

#include <malloc.h>
#include <windows.h>
#include <psapi.h>
#include <tlhelp32.h>

#include <filesystem>

size_t HeapBytesInUse() {
  // The C runtime's heap, block by block: what malloc and new have given out.
  size_t used = 0;
  // A zeroed entry makes _heapwalk start at the first block; each call then moves it on by one.
  _HEAPINFO entry{};
  while (_heapwalk(&entry) == _HEAPOK) {
    if (entry._useflag == _USEDENTRY) used += entry._size;
  }
  return used;
}

size_t ResidentBytes() {
  PROCESS_MEMORY_COUNTERS counters{};
  counters.cb = sizeof counters;
  if (!GetProcessMemoryInfo(GetCurrentProcess(), &counters, sizeof counters)) return 0;
  return counters.WorkingSetSize;
}

bool FileIsOpen(const std::string& path) {
  // Any open handle refuses a request to share nothing.
  const HANDLE file = CreateFileW(std::filesystem::path(path).wstring().c_str(), GENERIC_READ, 0,
                                  nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file != INVALID_HANDLE_VALUE) {
    // The handle shares nothing, so keeping it would block later opens of the file.
    CloseHandle(file);
    return false;
  }
  // Other failures, such as a missing file, count as not open.
  return GetLastError() == ERROR_SHARING_VIOLATION;
}

int ThreadCount() {
  // A thread snapshot covers the whole system whatever process id is given, hence the owner check
  // in the loop.
  const HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPTHREAD, 0);
  if (snapshot == INVALID_HANDLE_VALUE) return 0;
  int count = 0;
  THREADENTRY32 entry{};
  entry.dwSize = sizeof entry;
  for (BOOL more = Thread32First(snapshot, &entry); more; more = Thread32Next(snapshot, &entry))
    if (entry.th32OwnerProcessID == GetCurrentProcessId()) ++count;
  CloseHandle(snapshot);
  return count;
}
