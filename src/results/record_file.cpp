#include "results/record_file.h"

#include <cstdio>

#include "core/content_manifest.h"
#include "core/game_state.h"
#include "os/byte_order.h"
#include "os/log.h"
#include "os/os_file.h"
#include "platform/kit.h"
#include "results/grading.h"

namespace {
constexpr char kRecordPath[] = "data/record.rec";
constexpr char16_t kRecordFolderUtf16[] = u"data";
constexpr char16_t kRecordPathUtf16[] = u"data/record.rec";  // the same path, for the OS calls
constexpr int kRecordFileSize = 80;  // per song: two scores, then two grades

// The file's order of values: song by song, the two scores and then the two grades, each with
// the range a play can give it.
template <typename Visit>
void ForEachRecordValue(Visit visit) {
  RecordTable& records = gameState.recordTable;
  for (int song = 0; song < kSongCount; ++song) {
    visit(records.bestScore[song][1], kMostPoints);
    visit(records.bestScore[song][2], kMostPoints);
    visit(records.bestGrade[song][1], 9);
    visit(records.bestGrade[song][2], 9);
  }
}

// The whole table replaces the file, so that a crash, a kill or a full disk in the middle of a
// save leaves the old records as they were. A failure is told with its reason and remembered,
// so that the next chance saves again.
int32_t SaveRecordFile() {
  uint8_t bytes[kRecordFileSize];
  uint8_t* p = bytes;
  ForEachRecordValue([&p](int32_t& value, int32_t) {
    PutLe(p, static_cast<uint32_t>(value), 4);
    p += 4;
  });
  const bool saved = OsMakeFolder(kRecordFolderUtf16) == 0 &&
                     OsReplaceFile(kRecordPathUtf16, bytes, sizeof bytes) == 0;
  gameState.recordsUnsaved = !saved;
  if (saved) return 0;
  ReportProblem("the best records could not be saved to %s: %s (they are kept until the game "
                "ends and saved at the next chance)",
                kRecordPath, OsLastErrorText());
  return -1;
}
}  // namespace

int32_t LoadRecords() {
  LoadPictureCells(kDigitPicture, gameState.result.bestDigits);
  OsRemoveReplaceLeftovers(kRecordPathUtf16);
  std::FILE* file = std::fopen(kRecordPath, "rb");
  if (!file) return -1;
  // A short file fills the table in file order and leaves the rest 0; bytes past 80 are not read.
  uint8_t bytes[kRecordFileSize] = {};
  std::fread(bytes, 1, sizeof bytes, file);
  std::fclose(file);
  const uint8_t* p = bytes;
  int damaged = 0;
  ForEachRecordValue([&p, &damaged](int32_t& value, int32_t most) {
    value = static_cast<int32_t>(ReadLe32(p));
    p += 4;
    if (value < 0 || value > most) {
      value = 0;
      ++damaged;
    }
  });
  if (damaged > 0)
    ReportProblem("%s holds %d value%s no play could have written; read as 0 (the file is "
                  "rewritten whole at the next save)",
                  kRecordPath, damaged, damaged == 1 ? "" : "s");
  return 0;
}

int32_t UpdateRecord() {
  RecordTable& records = gameState.recordTable;
  const int32_t song = gameState.songSelection.songIndex;
  const int32_t level = gameState.songSelection.level;
  if (song < 0 || song >= kSongCount || level < 1 || level > 2) return SaveUnsavedRecords();
  const int32_t earned = gameState.scoreTally.pointsEarned;
  // A tie is not a new best.
  if (records.bestScore[song][level] >= earned) return SaveUnsavedRecords();
  records.bestScore[song][level] = earned;
  GradeRecord();
  return SaveRecordFile();
}

int32_t SaveUnsavedRecords() { return gameState.recordsUnsaved ? SaveRecordFile() : 0; }
