#include "library/library_shelf.h"

#include <algorithm>
#include <atomic>
#include <iterator>
#include <memory>
#include <mutex>
#include <system_error>
#include <thread>
#include <utility>

#include "library/play_saver.h"
#include "library/play_store.h"
#include "library/song_order.h"
#include "os/log.h"
#include "os/os_process.h"
#include "platform/background_work.h"

namespace {

// What the scan hands over to the game's thread, under its lock.
struct Arrivals {
  std::mutex lock;
  std::vector<LibrarySong> songs;  // not yet in the shelf's list
  size_t chartFiles = 0, filesRead = 0;
  bool done = false;
  std::vector<std::string> reports;  // to be told on the game's thread
};

struct Shelf {
  // A program that ends without CloseShelf still stops and waits for its scan, never leaving a
  // thread running into the end of the program's statics.
  ~Shelf() {
    stop = true;
    if (scan.joinable()) scan.join();
  }

  std::vector<std::filesystem::path> folders;
  std::filesystem::path dataFolder;
  Arrivals arrivals;
  std::atomic<bool> stop{false};
  std::thread scan;

  // The game's thread's alone.
  std::vector<LibrarySong> songs;
  bool scanning = true;
  size_t chartFiles = 0, filesRead = 0;
  uint64_t version = 0;
  PlayStore plays;
  bool playsOpen = false;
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

void Scan(Shelf* shelf) {
  Arrivals& arrivals = shelf->arrivals;
  ScanFeed feed;
  feed.stop = &shelf->stop;
  feed.found = [&](size_t chartFiles) {
    std::lock_guard<std::mutex> hold(arrivals.lock);
    arrivals.chartFiles = chartFiles;
  };
  feed.pack = [&](std::vector<LibrarySong> songs, size_t filesRead) {
    std::lock_guard<std::mutex> hold(arrivals.lock);
    std::move(songs.begin(), songs.end(), std::back_inserter(arrivals.songs));
    arrivals.filesRead = filesRead;
  };
  LibraryScan scan;
  std::string error;
  const bool scanned = ScanLibrary(shelf->folders, shelf->dataFolder, &scan, &error, feed);
  std::lock_guard<std::mutex> hold(arrivals.lock);
  if (!scanned) arrivals.reports.push_back("the song library cannot keep its index: " + error);
  for (const std::string& notice : scan.notices) arrivals.reports.push_back("the song library: " + notice);
  arrivals.filesRead = scan.filesRead;
  arrivals.done = true;
}

// Takes over what the scan has handed on; the game's thread.
void TakeArrivals() {
  std::vector<LibrarySong> songs;
  std::vector<std::string> reports;
  {
    Arrivals& arrivals = shelf->arrivals;
    std::lock_guard<std::mutex> hold(arrivals.lock);
    songs.swap(arrivals.songs);
    reports.swap(arrivals.reports);
    shelf->chartFiles = arrivals.chartFiles;
    shelf->filesRead = arrivals.filesRead;
    if (arrivals.done && shelf->scanning) {
      shelf->scanning = false;
      ++shelf->version;  // the progress line goes, songs or not
    }
  }
  for (const std::string& report : reports) ReportProblem("%s", report.c_str());
  if (songs.empty()) return;
  std::stable_sort(songs.begin(), songs.end(), SongBefore);
  const auto middle = static_cast<std::ptrdiff_t>(shelf->songs.size());
  std::move(songs.begin(), songs.end(), std::back_inserter(shelf->songs));
  std::inplace_merge(shelf->songs.begin(), shelf->songs.begin() + middle, shelf->songs.end(), SongBefore);
  ++shelf->version;
}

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
  shelf->folders = std::move(folders);
  shelf->dataFolder = dataFolder;
  std::string error, notice;
  std::error_code made;
  std::filesystem::create_directories(dataFolder, made);  // as the game makes data/ when missing
  shelf->playsOpen = shelf->plays.Open(dataFolder / kLibraryPlaysName, &notice, &error);
  if (!notice.empty()) ReportProblem("%s", notice.c_str());
  if (!shelf->playsOpen) ReportProblem("the song library cannot keep its plays: %s", error.c_str());
  if (!BackgroundWorkInline()) {
    try {
      Shelf* scanned = shelf.get();
      shelf->scan = std::thread([scanned] {
        // The first frames and the song select's come first; the songs follow as they are read.
        OsLowerThreadPriority();
        Scan(scanned);
      });
      return;
    } catch (const std::system_error&) {
      // No thread to spare: the scan runs here.
    }
  }
  Scan(shelf.get());
}

void CloseShelf() {
  if (!shelf) return;
  shelf->stop = true;
  if (shelf->scan.joinable()) shelf->scan.join();
  TakeArrivals();  // the scan's last reports are told
  shelf.reset();
}

bool ShelfInUse() { return shelf != nullptr; }

ShelfView UpdateShelf() {
  ShelfView view;
  view.songs = &noSongs;
  if (!shelf) return view;
  TakeArrivals();
  view.scanning = shelf->scanning;
  view.songs = &shelf->songs;
  view.chartFilesRead = shelf->filesRead;
  view.chartFiles = shelf->chartFiles;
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
  if (!shelf || song < 0 || static_cast<size_t>(song) >= shelf->songs.size()) return nullptr;
  return &shelf->songs[static_cast<size_t>(song)];
}

bool FindShelfChart(const std::string& chartKey, int* song, int* chart) {
  if (!shelf) return false;
  const std::vector<LibrarySong>& songs = shelf->songs;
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
