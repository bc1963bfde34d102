#include "results/record_file.h"

#include <string>

#include "core/content_manifest.h"
#include "core/game_state.h"
#include "os/byte_order.h"
#include "os/log.h"
#include "os/os_file.h"
#include "os/utf.h"
#include "platform/kit.h"
#include "results/grading.h"

namespace {
constexpr int kRecordFileSize = 80;  // per song: two scores, then two grades

// The records' folder and file, in UTF-8 for the messages and in UTF-16 for the OS calls.
struct RecordPaths {
  std::string folder = "data", file = "data/record.rec";
  std::u16string folderUtf16 = u"data", fileUtf16 = u"data/record.rec";
};
RecordPaths recordPaths;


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
  const bool saved = OsMakeFolder(recordPaths.folderUtf16.c_str()) == 0 &&
                     OsReplaceFile(recordPaths.fileUtf16.c_str(), bytes, sizeof bytes) == 0;
  gameState.recordsUnsaved = !saved;
  if (saved) return 0;
  ReportProblem("the best records could not be saved to %s: %s (they are kept until the game "
                "ends and saved at the next chance)",
                recordPaths.file.c_str(), OsLastErrorText());
  return -1;
}
}  // namespace

void SetRecordFolder(const std::string& folder) {
  recordPaths = {folder, folder + "/record.rec", Utf16FromUtf8(folder), Utf16FromUtf8(folder + "/record.rec")};
}

int32_t LoadRecords() {
  LoadPictureCells(kDigitPicture, gameState.result.bestDigits);
  OsRemoveReplaceLeftovers(recordPaths.fileUtf16.c_str());
  const OsFile file = OsCreateFileForRead(recordPaths.fileUtf16.c_str());
  if (file == nullptr) return -1;
  // A short file fills the table in file order and leaves the rest 0; bytes past 80 are not read.
  uint8_t bytes[kRecordFileSize] = {};
  for (size_t got = 0; got < sizeof bytes;) {
    const int64_t read = OsReadFile(file, bytes + got, sizeof bytes - got);
    if (read <= 0) break;
    got += static_cast<size_t>(read);
  }
  OsCloseHandle(file);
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
                  recordPaths.file.c_str(), damaged, damaged == 1 ? "" : "s");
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
