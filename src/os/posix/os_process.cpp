#include "os/os_process.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>

#include "os/log.h"

// An exclusive lock on a file named after the claim, in the user's runtime folder. The lock
// belongs to the open file, so it goes with the process, and a crashed copy never blocks the
// next.
struct OsSingleCopyRecord {
  int fd;
};

OsSingleCopy OsClaimSingleCopy(const char* name) {
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  std::string folder = runtime != nullptr && runtime[0] == '/' ? runtime : "/tmp";
  std::string file;
  for (const char* c = name; *c; ++c) {
    const unsigned char ch = static_cast<unsigned char>(*c);
    file += (std::isalnum(ch) || ch == '-' || ch == '_') ? static_cast<char>(ch) : '_';
  }
  const std::string path = folder + "/" + file + "-" + std::to_string(getuid()) + ".lock";
  const int fd = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (fd < 0) {
    ReportNotice("cannot make the lock file %s that keeps a second copy from starting: %s",
                  path.c_str(), std::strerror(errno));
    return nullptr;
  }
  if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
    if (errno == EWOULDBLOCK)
      ReportNotice("another copy of %s is already running", name);
    else
      ReportNotice("cannot lock %s: %s", path.c_str(), std::strerror(errno));
    close(fd);
    return nullptr;
  }
  return new OsSingleCopyRecord{fd};
}

void OsReleaseSingleCopy(OsSingleCopy claim) {
  if (claim == nullptr) return;
  close(claim->fd);
  delete claim;
}

void OsLowerThreadPriority() { setpriority(PRIO_PROCESS, static_cast<id_t>(gettid()), 10); }

void OsPrepareWindowSystem() { setenv("XCOMPOSEFILE", "/dev/null", 0); }

int OsDisplayScalePercent() { return 100; }
