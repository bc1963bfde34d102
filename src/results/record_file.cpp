#include "results/record_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>

#include "core/game_state.h"
#include "platform/kit.h"
#include "results/grading.h"

namespace {
constexpr char kRecordFolder[] = "data";
constexpr char kRecordPath[] = "data/record.rec";
constexpr char kTempPattern[] = "data/record.rec.XXXXXX";
constexpr int kRecordFileSize = 80;  // per song: two scores, then two grades

// The file's order of values: song by song, the two scores and then the two grades.
template <typename Visit>
void ForEachRecordValue(Visit visit) {
  RecordTable& records = gameState.recordTable;
  for (int song = 0; song < kSongCount; ++song) {
    visit(records.bestScore[song][1]);
    visit(records.bestScore[song][2]);
    visit(records.bestGrade[song][1]);
    visit(records.bestGrade[song][2]);
  }
}

bool WriteAll(int fd, const uint8_t* bytes, size_t size) {
  while (size > 0) {
    const ssize_t n = write(fd, bytes, size);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    bytes += n;
    size -= static_cast<size_t>(n);
  }
  return true;
}

// The new file is written beside the old one and renamed over it, so that a crash, a kill or a
// full disk in the middle of a save leaves the old records whole.
int32_t SaveRecordFile(const uint8_t (&bytes)[kRecordFileSize]) {
  char tempPath[sizeof kTempPattern];
  for (size_t i = 0; i < sizeof kTempPattern; ++i) tempPath[i] = kTempPattern[i];
  const int fd = mkstemp(tempPath);
  if (fd < 0) return -1;
  struct stat old;
  const mode_t mode = stat(kRecordPath, &old) == 0 ? (old.st_mode & 07777) : 0644;
  const bool written = fchmod(fd, mode) == 0 && WriteAll(fd, bytes, sizeof bytes) && fsync(fd) == 0;
  if (close(fd) != 0 || !written || rename(tempPath, kRecordPath) != 0) {
    unlink(tempPath);
    return -1;
  }
  // The rename itself is only durable once the folder is on disk.
  const int folder = open(kRecordFolder, O_RDONLY | O_DIRECTORY);
  if (folder >= 0) {
    fsync(folder);
    close(folder);
  }
  return 0;
}
}  // namespace

int32_t LoadRecords() {
  LoadImageGrid("load/number.png", 10, 10, 1, 50, 50, gameState.result.bestDigits, 0);
  std::FILE* file = std::fopen(kRecordPath, "rb");
  if (!file) return -1;
  // A short file fills the table in file order and leaves the rest 0; bytes past 80 are not read.
  uint8_t bytes[kRecordFileSize] = {};
  std::fread(bytes, 1, sizeof bytes, file);
  std::fclose(file);
  const uint8_t* p = bytes;
  ForEachRecordValue([&p](int32_t& value) {
    value = static_cast<int32_t>(uint32_t{p[0]} | uint32_t{p[1]} << 8 | uint32_t{p[2]} << 16 |
                                 uint32_t{p[3]} << 24);
    p += 4;
  });
  return 0;
}

int32_t UpdateRecord() {
  RecordTable& records = gameState.recordTable;
  const int32_t song = gameState.songSelection.songIndex;
  const int32_t level = gameState.songSelection.level;
  if (song < 0 || song >= kSongCount || level < 1 || level > 2) return -1;
  const int32_t earned = gameState.scoreTally.pointsEarned;
  if (records.bestScore[song][level] >= earned) return 0;  // a tie is not a new best
  records.bestScore[song][level] = earned;
  GradeRecord();

  uint8_t bytes[kRecordFileSize];
  uint8_t* p = bytes;
  ForEachRecordValue([&p](int32_t& value) {
    const uint32_t v = static_cast<uint32_t>(value);
    for (int shift = 0; shift < 32; shift += 8) *p++ = static_cast<uint8_t>(v >> shift);
  });
  return SaveRecordFile(bytes);
}
