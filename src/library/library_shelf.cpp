#include "library/library_shelf.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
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
  // The scan waits for the game's first frame (LetShelfScan) or a stop.
  bool mayScan = false;
  std::condition_variable letScan;
};

struct Shelf {
  // A program that ends without CloseShelf still stops and waits for its scan, never leaving a
  // thread running into the end of the program's statics.
  ~Shelf() {
    Stop();
    if (scan.joinable()) scan.join();
  }

  // Under the arrivals' lock, so that a scan still waiting for its leave sees it.
  void Stop() {
    {
      std::lock_guard<std::mutex> hold(arrivals.lock);
      stop = true;
    }
    arrivals.letScan.notify_all();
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
  // Opened on the scan's thread before the scan, so that making a new database (up to 3 ms)
  // never holds up the first frame. Until it has been tried, the game's thread sees no bests
  // (the version moves on when it has) and a save waits for it.
  PlayStore plays;
  bool playsOpen = false;
  std::atomic<bool> playsTried{false};
  bool playsTold = false;  // the game's thread's: the version moved on for the plays
  std::mutex playsLock;  // the saves' thread and the game's share the plays
  std::condition_variable playsReady;
  // Declared after the plays: its end, which saves what still waits, comes before theirs.
  PlaySaver saver{[this](PlayRecord& record) { SavePlayNow(record); }};
  std::string keptKeyLog;

  void SavePlayNow(PlayRecord& record) {
    std::string error;
    std::unique_lock<std::mutex> hold(playsLock);
    playsReady.wait(hold, [this] { return playsTried.load(); });
    if (!playsOpen) error = "the plays database is not open";
    if (error.empty() && plays.Save(&record, &error)) return;
    ReportProblem("a play of %s could not be saved: %s", ChartKey(record.chart).c_str(), error.c_str());
  }
};
std::unique_ptr<Shelf> shelf;
const std::vector<LibrarySong> noSongs;

void OpenPlays(Shelf* shelf) {
  std::string error, notice;
  {
    std::lock_guard<std::mutex> hold(shelf->playsLock);
    shelf->playsOpen = shelf->plays.Open(shelf->dataFolder / kLibraryPlaysName, &notice, &error);
    shelf->playsTried = true;
  }
  shelf->playsReady.notify_all();
  std::lock_guard<std::mutex> hold(shelf->arrivals.lock);
  if (!notice.empty()) shelf->arrivals.reports.push_back(notice);
  if (!shelf->playsOpen) shelf->arrivals.reports.push_back("the song library cannot keep its plays: " + error);
}

void Scan(Shelf* shelf) {
  Arrivals& arrivals = shelf->arrivals;
  {
    // Reading a large index at once, alongside the kit's threads that prepare the first frame,
    // takes from the start-up (up to a tenth of a bare SDL window's start with 10,000 songs),
    // and so does making a new database.
    std::unique_lock<std::mutex> hold(arrivals.lock);
    arrivals.letScan.wait(hold, [&] { return arrivals.mayScan || shelf->stop; });
  }
  OpenPlays(shelf);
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
  if (!shelf->playsTold && shelf->playsTried) {
    shelf->playsTold = true;
    ++shelf->version;  // the bests asked before are asked again
  }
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
  std::error_code made;
  std::filesystem::create_directories(dataFolder, made);  // as the game makes data/ when missing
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
  shelf->arrivals.mayScan = true;  // here and now: nobody else to wait for
  Scan(shelf.get());
}

void CloseShelf() {
  if (!shelf) return;
  shelf->Stop();
  if (shelf->scan.joinable()) shelf->scan.join();
  TakeArrivals();  // the scan's last reports are told
  shelf.reset();
}

bool ShelfInUse() { return shelf != nullptr; }

void LetShelfScan() {
  if (!shelf) return;
  Arrivals& arrivals = shelf->arrivals;
  {
    std::lock_guard<std::mutex> hold(arrivals.lock);
    if (arrivals.mayScan) return;
    arrivals.mayScan = true;
  }
  arrivals.letScan.notify_all();
}

ShelfView UpdateShelf() {
  ShelfView view;
  view.songs = &noSongs;
  if (!shelf) return view;
  LetShelfScan();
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
  if (!shelf || !shelf->playsTried) return best;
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
