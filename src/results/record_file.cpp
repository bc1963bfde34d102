#include "results/record_file.h"

#include <cstdio>

#include "core/content_manifest.h"
#include "core/game_state.h"
#include "platform/kit.h"
#include "results/grading.h"
#include "os/byte_order.h"
#include "os/os_file.h"

namespace {
constexpr char kRecordPath[] = "data/record.rec";
constexpr char16_t kRecordPathUtf16[] = u"data/record.rec";  // the same path, for the OS calls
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

}  // namespace

int32_t LoadRecords() {
  LoadPictureCells(kDigitPicture, gameState.result.bestDigits);
  std::FILE* file = std::fopen(kRecordPath, "rb");
  if (!file) return -1;
  // A short file fills the table in file order and leaves the rest 0; bytes past 80 are not read.
  uint8_t bytes[kRecordFileSize] = {};
  std::fread(bytes, 1, sizeof bytes, file);
  std::fclose(file);
  const uint8_t* p = bytes;
  ForEachRecordValue([&p](int32_t& value) {
    value = static_cast<int32_t>(ReadLe32(p));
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
    PutLe(p, static_cast<uint32_t>(value), 4);
    p += 4;
  });
  // Replaced whole, so that a crash, a kill or a full disk in the middle of a save leaves the
  // old records as they were.
  return OsReplaceFile(kRecordPathUtf16, bytes, sizeof bytes);
}
