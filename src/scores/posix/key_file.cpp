/*
 * Reads a key file into the caller's buffer, and makes one under a temporary name that is linked
 * into place once its bytes are on disk. A maker that loses the race for the path learns it
 * through exists and can read the winner's file instead.
 */
#include "scores/key_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "os/log.h"

KeyFileRead ReadKeyFile(const std::string& path, char* bytes, size_t capacity, size_t& got,
                        std::string& error) {
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
  if (fd < 0) {
    if (errno == ENOENT) return KeyFileRead::kMissing;
    error = path + ": cannot be read: " + std::strerror(errno);
    return KeyFileRead::kFailed;
  }
  got = 0;
  // read may give fewer bytes than asked. A buffer one byte larger than a valid file lets the
  // caller tell an overlong file by its count.
  for (ssize_t n; got < capacity && (n = read(fd, bytes + got, capacity - got)) > 0;)
    got += static_cast<size_t>(n);
  struct stat info {};
  if (fstat(fd, &info) == 0 && (info.st_mode & 077) != 0) {
    fchmod(fd, 0600);
    ReportProblem("%s: was readable by others; it is now readable by its owner only", path.c_str());
  }
  close(fd);
  return KeyFileRead::kRead;
}

bool MakeKeyFile(const std::string& path, const char* bytes, size_t size, bool& exists,
                 std::string& error) {
  exists = false;
  // Written beside its place, then linked there: link never replaces a file already there.
  const std::string fresh = path + ".new";
  // A leftover from an interrupted run would make O_EXCL fail.
  unlink(fresh.c_str());
  const int fd = open(fresh.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
  bool ok = fd >= 0 && write(fd, bytes, size) == static_cast<ssize_t>(size) && fsync(fd) == 0;
  if (fd >= 0) close(fd);
  ok = ok && link(fresh.c_str(), path.c_str()) == 0;
  // Kept before unlink can change errno; EEXIST then means that link found a key there.
  const int saved = errno;
  unlink(fresh.c_str());
  if (!ok) {
    exists = saved == EEXIST;
    error = path + ": cannot be written: " + std::strerror(saved);
    return false;
  }
  const size_t slash = path.rfind('/');
  const std::string folder = slash == std::string::npos ? "." : path.substr(0, slash == 0 ? 1 : slash);
  const int dir = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir >= 0) {
    // Makes the new name itself last through a crash.
    fsync(dir);
    close(dir);
  }
  return true;
}
