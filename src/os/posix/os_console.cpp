#include "os/os_console.h"

#include <sys/stat.h>
#include <unistd.h>

void OsAttachParentConsole() {}

void OsBinaryStandardOutput() {}

// A terminal, a file, a pipe: read by a person or a program. A socket is the session's journal
// (a desktop menu's start), /dev/null or a closed stream nothing.
bool OsStandardErrorIsRead() {
  if (isatty(STDERR_FILENO)) return true;
  struct stat info;
  if (fstat(STDERR_FILENO, &info) != 0) return false;
  return S_ISREG(info.st_mode) || S_ISFIFO(info.st_mode);
}
