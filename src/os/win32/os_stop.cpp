#include "os/os_stop.h"

#include <windows.h>

#include <atomic>

namespace {
std::atomic<bool> stopRequested{false};

// Ctrl+C, Ctrl+Break and a closing console arrive on a thread of their own: note the request for
// the frame loop and say it is handled, so that the process is not ended at once.
BOOL WINAPI NoteStopRequest(DWORD) {
  stopRequested = true;
  return TRUE;
}
}  // namespace

void OsWatchStopRequests() { SetConsoleCtrlHandler(NoteStopRequest, TRUE); }

bool OsStopRequested() { return stopRequested; }
