// What the system keeps per process: the claim to be the only copy of a program, and thread
// priority.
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
