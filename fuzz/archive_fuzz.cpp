// Whole archives from any bytes: open, list, look up every entry, read and seek every file.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "archive/archive_reader.h"

namespace {

// Built once per process; the process id keeps fuzzers running side by side from overwriting each
// other's archive. The path is plain ASCII, so widening it character by character is exact.
const std::u16string& ArchivePath() {
  static const std::u16string path = [] {
    const std::string narrow = "/tmp/lumaroc-fuzz-" + std::to_string(getpid()) + ".fds";
    return std::u16string(narrow.begin(), narrow.end());
  }();
  return path;
}

void Exercise(ArchiveState* archive) {
  std::vector<std::string> paths;
  WalkArchive(archive, [&](const ArchiveListing& l) {
    paths.emplace_back(l.path, l.pathLength);
    // Bounds the work per input: the answer turns false once 64 paths are held.
    return paths.size() < 64;
  });
  char buffer[300];
  for (const std::string& path : paths) {
    ArchiveEntry entry;
    FindArchiveEntry(archive, path.data(), path.size(), entry);
    ArchiveFile* file = OpenArchiveFile(archive, path.data(), path.size());
    if (file == nullptr) continue;
    // At most 64 reads of 300 bytes, 19,200 in all, so a file claiming a huge size cannot stall
    // the run.
    for (int reads = 0; reads < 64 && ReadArchiveFile(file, buffer, sizeof buffer) > 0; ++reads) {}
    ArchiveFileAtEnd(file);
    // A read follows each seek so that the new position is actually used.
    SeekArchiveFile(file, -7, 2);
    ReadArchiveFile(file, buffer, sizeof buffer);
    SeekArchiveFile(file, 3, 0);
    ReadArchiveFile(file, buffer, 5);
    TellArchiveFile(file);
    CloseArchiveFile(file);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string narrow(ArchivePath().begin(), ArchivePath().end());
  FILE* f = std::fopen(narrow.c_str(), "wb");
  if (f == nullptr) return 0;
  std::fwrite(data, 1, size, f);
  std::fclose(f);
  // A null result is the ordinary outcome for malformed bytes, not a finding.
  if (ArchiveState* archive = OpenArchive(ArchivePath().c_str())) {
    Exercise(archive);
    CloseArchive(archive);
  }
  std::remove(narrow.c_str());
  return 0;
}
