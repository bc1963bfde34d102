// What the system keeps per process: the claim to be the only copy of a program, thread
// priority, what the window system is told before it opens, and the display's scaling.
#pragma once

struct OsSingleCopyRecord;
using OsSingleCopy = OsSingleCopyRecord*;  // nullptr: no claim

// Claims the name for this process: nullptr when another claim of it (from any process of this
// user, this one included) is held. A claim ends with OsReleaseSingleCopy or with the process,
// however it ends. POSIX: a lock on a file in $XDG_RUNTIME_DIR (else /tmp); Windows: a named
// mutex in the session.
OsSingleCopy OsClaimSingleCopy(const char* name);
void OsReleaseSingleCopy(OsSingleCopy claim);  // nullptr is ignored

// The calling thread gives way to the process's other threads: for work that runs ahead of need.
void OsLowerThreadPriority();

// Before the window system opens, and before the process starts its first thread: the window
// system loads nothing for typed text, which the game never reads. X11: the input method that
// SDL opens gets no compose table, unless the player names one (XCOMPOSEFILE); the locale's table
// is half a megabyte read a character at a time, which takes 7 ms, and 12 ms once a second thread
// makes every read of a character take a lock. Windows: nothing to do.
void OsPrepareWindowSystem();

// The primary display's scaling, in percent of 96 pixels per inch: what the system would enlarge
// a window by. 100 where the system leaves a window's pixels as they are (X11, Wayland).
int OsDisplayScalePercent();
