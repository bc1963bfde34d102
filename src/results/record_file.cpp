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
  if (saved) {
    gameState.savedRecords = gameState.recordTable;
    return 0;
  }
  // A folder that could not be written at start-up was told then; the end of the game tells
  // what was lost.
  if (!gameState.recordsReadOnly)
    ReportProblem("the best records could not be saved to %s: %s (they are kept until the game "
                  "ends and saved at the next chance)",
                  recordPaths.file.c_str(), OsLastErrorText());
  return -1;
}

// Told once as the game starts: a records folder (or, while there is none, the folder it would
// be made in) this process cannot write keeps no best score of the session.
void CheckRecordFolder() {
  const std::string& records = recordPaths.folder;
  const size_t slash = records.rfind('/');
  const std::string folder = OsPathExists(recordPaths.folderUtf16.c_str()) == 1 ? records
                             : slash == std::string::npos                      ? "."
                                                                               : records.substr(0, slash);
  if (OsCanWriteFolder(Utf16FromUtf8(folder).c_str()) != 0) return;
  gameState.recordsReadOnly = true;
  ReportProblem("the folder %s cannot be written (%s): the best scores of this session cannot be "
                "saved",
                folder == "." ? "of the game" : folder.c_str(), OsLastErrorText());
}

// What is wrong with the file's size, in words, for the line that tells of it; empty when it is
// right.
std::string SizeProblem(int64_t size) {
  if (size == kRecordFileSize) return {};
  const std::string what = recordPaths.file + " is " + std::to_string(size) + " byte" +
                           (size == 1 ? "" : "s") + " long where it should be 80";
  return what + (size < kRecordFileSize ? ": what it holds is read and the rest taken as 0"
                                        : ": the bytes after the 80th are ignored");
}
}  // namespace

void SetRecordFolder(const std::string& folder) {
  recordPaths = {folder, folder + "/record.rec", Utf16FromUtf8(folder), Utf16FromUtf8(folder + "/record.rec")};
}

int32_t LoadRecords() {
  LoadPictureCells(kDigitPicture, gameState.result.bestDigits);
  OsRemoveReplaceLeftovers(recordPaths.fileUtf16.c_str());
  CheckRecordFolder();
  const OsFile file = OsCreateFileForRead(recordPaths.fileUtf16.c_str());
  if (file == nullptr) return -1;
  const int64_t size = OsGetFileSize(file);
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
  gameState.savedRecords = gameState.recordTable;
  // A longer file whose first 80 bytes are sound is a table with something after it, which
  // the game never reads; any other size is what is wrong with the file.
  const std::string sizeProblem =
      size > kRecordFileSize && damaged == 0 ? std::string() : SizeProblem(size);
  const std::string values = std::to_string(damaged) + " value" + (damaged == 1 ? "" : "s");
  if (!sizeProblem.empty())
    ReportProblem("%s%s (the file is rewritten whole at the next save)", sizeProblem.c_str(),
                  damaged > 0 ? ("; " + values + " no play could have written read as 0").c_str()
                              : "");
  else if (damaged > 0)
    ReportProblem("%s holds %s no play could have written; read as 0 (the file is "
                  "rewritten whole at the next save)",
                  recordPaths.file.c_str(), values.c_str());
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

std::string UnsavedBestScores() {
  std::string lost;
  for (int song = 0; song < kSongCount; ++song)
    for (int level = 1; level <= 2; ++level) {
      const int32_t best = gameState.recordTable.bestScore[song][level];
      if (best <= gameState.savedRecords.bestScore[song][level]) continue;
      if (!lost.empty()) lost += ", ";
      lost += "song " + std::to_string(song + 1) + " level " + std::to_string(level) + ": " +
              std::to_string(best) + " points";
    }
  return lost;
}

void TellLostRecords() {
  const std::string lost = UnsavedBestScores();
  if (!gameState.recordsUnsaved || lost.empty()) return;
  std::string folder = recordPaths.folder;
  char16_t working[4096];
  char narrow[4096 * 3];
  const int units = OsGetCurrentDirectory(working, 4096);
  if (OsPathRootLength(recordPaths.folderUtf16.c_str()) == 0 && units >= 0 &&
      Utf16ToUtf8(working, static_cast<size_t>(units), narrow, sizeof narrow) >= 0)
    folder = std::string(narrow) + "/" + folder;
  ReportNotice("the best scores of this session could not be saved in %s and are lost: %s",
               folder.c_str(), lost.c_str());
}
