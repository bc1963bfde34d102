#include "os/os_file.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "os/shared_files.h"
#include "os/utf.h"

namespace {

bool IsSeparator(char c) { return c == '/' || c == '\\'; }

char AsciiUpper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c; }

bool SameIgnoringAsciiCase(const char* a, const char* b, size_t n) {
  if (std::strlen(b) != n) return false;
  for (size_t i = 0; i < n; ++i) {
    if (AsciiUpper(a[i]) != AsciiUpper(b[i])) return false;
  }
  return true;
}

// Appends to resolved the spelling of one component in the folder resolved names: the exact one
// when it exists, else the first in byte order that matches without regard to ASCII case.
bool AppendComponent(std::string& resolved, const char* component, size_t n) {
  const size_t base = resolved.size();
  if (base != 0 && resolved.back() != '/') resolved.push_back('/');
  resolved.append(component, n);
  struct stat st;
  if (lstat(resolved.c_str(), &st) == 0) return true;
  resolved.resize(base);
  if (n == 1 && component[0] == '.') return false;
  DIR* dir = opendir(base == 0 ? "." : resolved.c_str());
  if (dir == nullptr) return false;
  std::string best;
  while (dirent* entry = readdir(dir)) {
    if (SameIgnoringAsciiCase(component, entry->d_name, n) &&
        (best.empty() || std::strcmp(entry->d_name, best.c_str()) < 0)) {
      best = entry->d_name;
    }
  }
  closedir(dir);
  if (best.empty()) return false;
  if (base != 0 && resolved.back() != '/') resolved.push_back('/');
  resolved += best;
  return true;
}

// Resolves a UTF-8 path to an existing spelling, ignoring ASCII case where the exact one is
// missing; false when no spelling exists or it does not fit in capacity bytes.
bool ResolvePath(const char* path, char* resolved, size_t capacity) {
  std::string out;
  const char* p = path;
  if (IsSeparator(*p)) {
    out = "/";
    while (IsSeparator(*p)) ++p;
  }
  while (*p != 0) {
    const char* end = p;
    while (*end != 0 && !IsSeparator(*end)) ++end;
    if (end != p && !AppendComponent(out, p, static_cast<size_t>(end - p))) return false;
    p = end;
    while (IsSeparator(*p)) ++p;
  }
  if (out.empty() || out.size() + 1 > capacity) return false;
  std::memcpy(resolved, out.c_str(), out.size() + 1);
  return true;
}

// A UTF-16 path as the UTF-8 the system takes, with '/' for '\\'; false when it does not fit.
bool NarrowPath(const char16_t* path, char* narrow, size_t capacity) {
  const long n = Utf16ToUtf8(path, Utf16Length(path), narrow, capacity);
  if (n <= 0) return false;
  for (long i = 0; i < n; ++i) {
    if (narrow[i] == '\\') narrow[i] = '/';
  }
  return true;
}

// A UTF-8 path from the system into buffer as UTF-16; units written, or -1 when it does not fit.
int WidePath(const char* narrow, char16_t* buffer, size_t capacity) {
  char16_t wide[PATH_MAX + 4];
  const long n = ConvertCharset("UTF-8", "UTF-16LE", narrow, std::strlen(narrow),
                                reinterpret_cast<char*>(wide), sizeof wide);
  if (n < 0 || static_cast<size_t>(n / 2) + 1 > capacity) return -1;
  std::memcpy(buffer, wide, static_cast<size_t>(n) + 2);
  return static_cast<int>(n / 2);
}

bool WriteAll(int fd, const void* bytes, size_t size) {
  const char* p = static_cast<const char*>(bytes);
  while (size > 0) {
    const ssize_t n = write(fd, p, size);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    p += n;
    size -= static_cast<size_t>(n);
  }
  return true;
}

// The folder part of a UTF-8 path: "." for a bare name, "/" for a name in the root.
std::string FolderOf(const std::string& path) {
  const size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

// The new file of a replace is named after the file with this ending, six letters or digits in
// place of the X's (mkstemp's): a name no one gives a file of their own, so that what a kill
// leaves can be told from, say, the player's "record.rec.backup".
constexpr char kReplaceEnding[] = ".saving-XXXXXX";
constexpr size_t kReplaceMarkLength = sizeof ".saving-" - 1;
constexpr size_t kReplaceEndingLength = sizeof kReplaceEnding - 1;

bool IsReplaceLeftover(const std::string& name, const std::string& fileName) {
  if (name.size() != fileName.size() + kReplaceEndingLength ||
      name.compare(0, fileName.size(), fileName) != 0 ||
      name.compare(fileName.size(), kReplaceMarkLength, kReplaceEnding, kReplaceMarkLength) != 0)
    return false;
  for (size_t i = fileName.size() + kReplaceMarkLength; i < name.size(); ++i) {
    const char c = name[i];
    if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'))) return false;
  }
  return true;
}

// The file open at fd, read only: shared with the other opens of it; a folder is refused.
OsFile ShareOpenedForRead(int fd) {
  struct stat st;
  const bool statted = fstat(fd, &st) == 0;
  if (!statted || S_ISDIR(st.st_mode)) {
    // A folder opens for reading on POSIX: the reason it is refused is ours, and stays the one
    // OsLastErrorText gives after the close.
    const int reason = statted ? EISDIR : errno;
    close(fd);
    errno = reason;
    return nullptr;
  }
  return ShareOpenedFile(fd, SystemFileId{static_cast<uint64_t>(st.st_dev), static_cast<uint64_t>(st.st_ino)});
}

}  // namespace

OsFile OsOpenNativeFileForRead(const std::filesystem::path& path) {
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  return fd < 0 ? nullptr : ShareOpenedForRead(fd);
}

OsFile OsCreateFileForRead(const char16_t* path) {
  char narrow[PATH_MAX];
  if (!NarrowPath(path, narrow, sizeof narrow)) return nullptr;
  int fd = open(narrow, O_RDONLY | O_CLOEXEC);
  if (fd < 0 && errno == ENOENT) {
    char resolved[PATH_MAX];
    if (ResolvePath(narrow, resolved, sizeof resolved))
      fd = open(resolved, O_RDONLY | O_CLOEXEC);
    else
      errno = ENOENT;  // the search of the folders may leave a reason of its own
  }
  if (fd < 0) return nullptr;
  return ShareOpenedForRead(fd);
}

void CloseSystemHandle(SystemHandle handle) { close(static_cast<int>(handle)); }

int64_t OsGetFileSize(OsFile file) {
  if (file == nullptr) return -1;
  struct stat st;
  if (fstat(static_cast<int>(SystemHandleOf(file)), &st) != 0) return -1;
  return st.st_size;
}

int64_t OsReadFile(OsFile file, void* destination, size_t count) {
  if (file == nullptr) return -1;
  const int fd = static_cast<int>(SystemHandleOf(file));
  auto* out = static_cast<char*>(destination);
  size_t done = 0;
  while (done < count) {
    const ssize_t got = pread(fd, out + done, count - done, file->pointer);
    if (got < 0) {
      if (errno == EINTR) continue;
      return -1;
    }
    if (got == 0) break;
    done += static_cast<size_t>(got);
    file->pointer += got;
  }
  return static_cast<int64_t>(done);
}

int OsGetCurrentDirectory(char16_t* buffer, size_t capacity) {
  char narrow[PATH_MAX];
  if (getcwd(narrow, sizeof narrow) == nullptr) return -1;
  return WidePath(narrow, buffer, capacity);
}

int OsSetCurrentDirectory(const char16_t* path) {
  char narrow[PATH_MAX];
  if (!NarrowPath(path, narrow, sizeof narrow)) {
    errno = ENAMETOOLONG;
    return -1;
  }
  return chdir(narrow) == 0 ? 0 : -1;
}

int OsPathExists(const char16_t* path) {
  char narrow[PATH_MAX];
  char resolved[PATH_MAX];
  return NarrowPath(path, narrow, sizeof narrow) && ResolvePath(narrow, resolved, sizeof resolved)
             ? 1
             : 0;
}

int OsGetGameFolder(char16_t* buffer, size_t capacity) {
  char narrow[PATH_MAX];
  const ssize_t n = readlink("/proc/self/exe", narrow, sizeof narrow - 1);
  if (n <= 0) return -1;
  narrow[n] = 0;
  char* slash = std::strrchr(narrow, '/');
  if (slash == nullptr) return -1;
  slash[slash == narrow ? 1 : 0] = 0;  // the root keeps its separator
  return WidePath(narrow, buffer, capacity);
}

int OsGetPlayerFolder(PlayerFolder which, char16_t* buffer, size_t capacity) {
  const bool data = which == PlayerFolder::kData;
  // A relative or empty XDG folder counts as unset, as the base directory rules have it.
  const char* xdg = std::getenv(data ? "XDG_DATA_HOME" : "XDG_CONFIG_HOME");
  std::string folder;
  if (xdg != nullptr && xdg[0] == '/') {
    folder = xdg;
  } else {
    const char* home = std::getenv("HOME");
    if (home == nullptr || home[0] != '/') return -1;
    folder = std::string(home) + (data ? "/.local/share" : "/.config");
  }
  while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
  folder += folder == "/" ? "lumaroc" : "/lumaroc";
  return folder.size() < PATH_MAX ? WidePath(folder.c_str(), buffer, capacity) : -1;
}

uint64_t OsGetFileWriteTime(const char16_t* path) {
  char narrow[PATH_MAX];
  struct stat st;
  if (!NarrowPath(path, narrow, sizeof narrow) || stat(narrow, &st) != 0) return 0;
  const int64_t seconds = static_cast<int64_t>(st.st_mtim.tv_sec) + 11644473600LL;  // from 1601
  return seconds < 0 ? 0 : static_cast<uint64_t>(seconds) * 10000000u + st.st_mtim.tv_nsec / 100;
}

size_t OsPathRootLength(const char16_t* path) { return IsSeparator(path[0]) ? 1 : 0; }

char OsShownSeparator() { return '/'; }

int OsCanWriteFolder(const char16_t* path) {
  char narrow[PATH_MAX];
  if (!NarrowPath(path, narrow, sizeof narrow)) {
    errno = ENAMETOOLONG;
    return -1;
  }
  struct stat st;
  if (stat(narrow, &st) != 0 || !S_ISDIR(st.st_mode)) return -1;
  return access(narrow, W_OK | X_OK) == 0 ? 1 : 0;
}

int OsMakeFolder(const char16_t* path) {
  char narrow[PATH_MAX];
  if (!NarrowPath(path, narrow, sizeof narrow)) {
    errno = ENAMETOOLONG;
    return -1;
  }
  if (mkdir(narrow, 0755) == 0) return 0;
  if (errno != EEXIST) return -1;
  struct stat st;
  if (stat(narrow, &st) == 0 && S_ISDIR(st.st_mode)) return 0;
  errno = ENOTDIR;  // something else has the folder's name
  return -1;
}

int OsReplaceFile(const char16_t* path, const void* bytes, size_t size) {
  char target[PATH_MAX];
  if (!NarrowPath(path, target, sizeof target) ||
      std::strlen(target) + kReplaceEndingLength + 1 > PATH_MAX) {
    errno = ENAMETOOLONG;
    return -1;
  }
  char temp[PATH_MAX];
  std::strcpy(temp, target);
  std::strcat(temp, kReplaceEnding);
  const int fd = mkstemp(temp);
  if (fd < 0) return -1;
  // The new file keeps the old one's permissions; mkstemp alone would make it private.
  struct stat old;
  const mode_t mode = stat(target, &old) == 0 ? (old.st_mode & 07777) : 0644;
  bool done = fchmod(fd, mode) == 0 && WriteAll(fd, bytes, size) && fsync(fd) == 0;
  int failure = done ? 0 : errno;
  if (close(fd) != 0 && done) {
    done = false;
    failure = errno;
  }
  if (done && rename(temp, target) != 0) {
    done = false;
    failure = errno;
  }
  if (!done) {
    unlink(temp);
    errno = failure;  // the reason of the step that failed, not of the clean-up
    return -1;
  }
  // The rename itself is only durable once the folder is on disk.
  const int folder = open(FolderOf(target).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (folder >= 0) {
    fsync(folder);
    close(folder);
  }
  return 0;
}

int OsRemoveReplaceLeftovers(const char16_t* path) {
  char target[PATH_MAX];
  if (!NarrowPath(path, target, sizeof target)) return 0;
  const std::string folder = FolderOf(target);
  const char* slash = std::strrchr(target, '/');
  const std::string fileName = slash != nullptr ? slash + 1 : target;
  DIR* dir = opendir(folder.c_str());
  if (dir == nullptr) return 0;
  std::vector<std::string> leftovers;
  while (dirent* entry = readdir(dir))
    if (IsReplaceLeftover(entry->d_name, fileName)) leftovers.push_back(entry->d_name);
  closedir(dir);
  int removed = 0;
  for (const std::string& name : leftovers) {
    const std::string leftover = folder + "/" + name;
    struct stat st;
    // Only files: a folder of that name is not a save's.
    if (lstat(leftover.c_str(), &st) == 0 && S_ISREG(st.st_mode) && unlink(leftover.c_str()) == 0)
      ++removed;
  }
  return removed;
}

const char* OsLastErrorText() { return std::strerror(errno); }
