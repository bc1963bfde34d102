/*
 * Answers from the allocator's own figures and from Linux's /proc/self, read afresh on each call,
 * so a test can compare values before and after a step.
 */
#include "process_probe.h"

#include <malloc.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <system_error>

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define LUMAROC_ASAN 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__)
#define LUMAROC_ASAN 1
#endif
#ifdef LUMAROC_ASAN
// From AddressSanitizer's runtime (sanitizer/allocator_interface.h, which not every compiler has).
extern "C" size_t __sanitizer_get_current_allocated_bytes();
#endif

size_t HeapBytesInUse() {
#ifdef LUMAROC_ASAN
  return __sanitizer_get_current_allocated_bytes();  // AddressSanitizer keeps its own heap
#else
  return mallinfo2().uordblks;
#endif
}

size_t ResidentBytes() {
  long pages = 0, resident = 0;
  if (std::FILE* f = std::fopen("/proc/self/statm", "r")) {
    // statm counts in pages and its second number is the resident set: 500 pages of 4096 bytes
    // give 2048000.
    if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2) resident = 0;
    std::fclose(f);
  }
  return static_cast<size_t>(resident) * static_cast<size_t>(sysconf(_SC_PAGESIZE));
}

bool FileIsOpen(const std::string& path) {
  // The links in /proc/self/fd hold resolved absolute names, so path is resolved the same way
  // first; canonical throws when the file does not exist.
  const std::string wanted = std::filesystem::canonical(path).string();
  for (const auto& fd : std::filesystem::directory_iterator("/proc/self/fd")) {
    std::error_code error;
    // A link that can no longer be read gives an empty path, which matches nothing.
    if (std::filesystem::read_symlink(fd.path(), error).string() == wanted) return true;
  }
  return false;
}

int ThreadCount() {
  int count = 0;
  for ([[maybe_unused]] const auto& task : std::filesystem::directory_iterator("/proc/self/task"))
    ++count;
  return count;
}
