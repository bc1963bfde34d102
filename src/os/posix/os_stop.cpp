#include "os/os_stop.h"

#include <signal.h>

namespace {
volatile sig_atomic_t stopRequested = 0;

// All a signal handler may safely do: note the request for the frame loop.
void NoteStopRequest(int) { stopRequested = 1; }
}  // namespace

void OsWatchStopRequests() {
  struct sigaction action = {};
  action.sa_handler = NoteStopRequest;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  sigaction(SIGTERM, &action, nullptr);
  sigaction(SIGINT, &action, nullptr);
}

bool OsStopRequested() { return stopRequested != 0; }
