#include "library/library_shelf.h"

#include <memory>
#include <system_error>

#include "library/play_store.h"
#include "os/log.h"

namespace {

struct Shelf {
  LibraryScan scan;
  PlayStore plays;
  bool playsOpen = false;
  uint64_t version = 0;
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
  if (shelf && shelf->playsOpen && shelf->plays.Best(chart, &record)) best = {true, record.points, record.grade};
  return best;
}
