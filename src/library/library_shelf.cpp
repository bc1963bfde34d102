#include "library/library_shelf.h"

#include <memory>
#include <mutex>
#include <system_error>

#include "library/play_saver.h"
#include "library/play_store.h"
#include "os/log.h"

namespace {

struct Shelf {
  LibraryScan scan;
  PlayStore plays;
  bool playsOpen = false;
  uint64_t version = 0;
  std::mutex playsLock;  // the saves' thread and the game's share the plays
  // Declared after the plays: its end, which saves what still waits, comes before theirs.
  PlaySaver saver{[this](PlayRecord& record) { SavePlayNow(record); }};
  std::string keptKeyLog;

  void SavePlayNow(PlayRecord& record) {
    std::string error;
    std::lock_guard<std::mutex> hold(playsLock);
    if (!playsOpen) error = "the plays database is not open";
    if (error.empty() && plays.Save(&record, &error)) return;
    ReportProblem("a play of %s could not be saved: %s", ChartKey(record.chart).c_str(), error.c_str());
  }
};
std::unique_ptr<Shelf> shelf;
const std::vector<LibrarySong> noSongs;

}  // namespace

void OpenShelf(const std::vector<std::filesystem::path>& songsFolders,
               const std::filesystem::path& dataFolder) {
  CloseShelf();
  std::vector<std::filesystem::path> folders;
  for (const std::filesystem::path& folder : songsFolders) {
    std::error_code error;
    if (std::filesystem::is_directory(folder, error)) folders.push_back(folder);
  }
  if (folders.empty()) return;
  shelf = std::make_unique<Shelf>();
  std::string error, notice;
  if (!ScanLibrary(folders, dataFolder, &shelf->scan, &error))
    ReportProblem("the song library cannot keep its index: %s", error.c_str());
  shelf->playsOpen = shelf->plays.Open(dataFolder / kLibraryPlaysName, &notice, &error);
  if (!notice.empty()) ReportProblem("%s", notice.c_str());
  if (!shelf->playsOpen) ReportProblem("the song library cannot keep its plays: %s", error.c_str());
  ++shelf->version;
}

void CloseShelf() { shelf.reset(); }

bool ShelfInUse() { return shelf != nullptr; }

ShelfView UpdateShelf() {
  ShelfView view;
  view.songs = &noSongs;
  if (!shelf) return view;
  view.songs = &shelf->scan.songs;
  view.chartFilesRead = shelf->scan.filesRead;
  view.version = shelf->version;
  return view;
}

ShelfBest ShelfBestOf(const ChartIdentity& chart) {
  ShelfBest best;
  PlayRecord record;
  if (!shelf) return best;
  std::lock_guard<std::mutex> hold(shelf->playsLock);
  if (shelf->playsOpen && shelf->plays.Best(chart, &record)) best = {true, record.points, record.grade};
  return best;
}

const LibrarySong* ShelfSongAt(int song) {
  if (!shelf || song < 0 || static_cast<size_t>(song) >= shelf->scan.songs.size()) return nullptr;
  return &shelf->scan.songs[static_cast<size_t>(song)];
}

bool FindShelfChart(const std::string& chartKey, int* song, int* chart) {
  if (!shelf) return false;
  const std::vector<LibrarySong>& songs = shelf->scan.songs;
  for (size_t s = 0; s < songs.size(); ++s)
    for (size_t c = 0; c < songs[s].charts.size(); ++c)
      if (ChartKey(songs[s].charts[c].identity) == chartKey) {
        *song = static_cast<int>(s);
        *chart = static_cast<int>(c);
        return true;
      }
  return false;
}

void KeepShelfKeyLog(std::string keyLog) {
  if (shelf) shelf->keptKeyLog = std::move(keyLog);
}

std::string TakeShelfKeyLog() {
  std::string log;
  if (shelf) log.swap(shelf->keptKeyLog);
  return log;
}

void ShelfSavePlay(PlayRecord record) {
  if (shelf) shelf->saver.Save(std::move(record));
}

void WaitForShelfSaves() {
  if (shelf) shelf->saver.Wait();
}
