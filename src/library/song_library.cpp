/*
 * Builds the song list from the songs folders, reading a chart file only when the index has no
 * matching facts for it. WalkSongFolders hands over one pack at a time; each folder's facts come
 * from the index or from ReadFacts, its music is found and, if changed, measured, and AddSong then
 * keeps the song or counts it as left out. New facts go to the index once per pack, before the
 * songs go to the feed. The keys gathered on the way later show which index entries have lost
 * their file, so that clean-up must wait for the end of the walk.
 */
#include "library/song_library.h"

#include <algorithm>
#include <utility>

#include "library/chart_file_facts.h"
#include "library/file_bytes.h"
#include "library/music_length.h"
#include "library/song_folders.h"
#include "library/song_order.h"
#include "library/text_chart_song.h"
#include "os/os_file.h"

namespace {

// The index's key of a chart file: its path's bytes as the system spells them.
std::string PathKey(const std::filesystem::path& path) {
  // On Windows a native character takes two bytes, so a path of 10 characters gives a key of 20
  // bytes, some of them zero. The key is for comparing, not for showing.
  const auto& native = path.native();
  return std::string(reinterpret_cast<const char*>(native.data()), native.size() * sizeof(native[0]));
}

// A failure still gives facts: the reason goes into problems and the charts stay empty, which
// AddSong counts as a song left out.
ChartFileFacts ReadFacts(const SongFolder& song) {
  const FolderEntry& file = song.chartFile;
  const int64_t limit = song.textCharts ? kMaxSongDescriptionBytes : kMaxChartFileBytes;
  ChartFileFacts facts;
  std::string bytes, error;
  if (file.size > limit) {
    // The empty file name stands for the chart file itself. The shifts give whole units: a limit
    // of 65536 would read "64 KB".
    facts.problems.push_back({"", 0, std::string("larger than any ") + (song.textCharts ? ".lumaroc (" : "chart file (") +
                                         (limit >= (1 << 20) ? std::to_string(limit >> 20) + " MB" : std::to_string(limit >> 10) + " KB") +
                                         "); left out"});
  } else if (!ReadSmallFile(file.path, limit, &bytes, &error)) {
    facts.problems.push_back({"", 0, "cannot be read (" + error + "); left out"});
  } else if (song.textCharts) {
    facts = ReadTextChartSong(song, bytes);
  } else {
    facts = ReadChartFileFacts(bytes, song.ssc);
  }
  // Set after the branches because both readers replace the facts whole. The next scan asks the
  // index with this size and time.
  facts.size = file.size;
  facts.writeTime = file.writeTime;
  return facts;
}

// The song of a song folder from its chart file's facts, into the scan's songs or its left out.
void AddSong(const SongFolder& folder, const ChartFileFacts& facts, const FolderEntry* music, const std::string& musicWhy,
             LibraryScan* scan, std::vector<LibraryProblem>* problems) {
  const std::string shown = ShownPath(folder.chartFile.path);
  // Problems are passed on before any early return, so a song left out still has its reasons
  // listed.
  for (const LibraryProblem& problem : facts.problems) {
    const std::string file = problem.file.empty() ? shown : ShownPath(folder.folder) + "/" + problem.file;
    problems->push_back(LibraryProblem{file, problem.line, problem.reason});
  }
  scan->chartsLeftOut += static_cast<size_t>(facts.chartsLeftOut);
  LibrarySong song;
  song.pack = folder.pack;
  song.folder = folder.name;
  song.title = facts.title.empty() ? folder.name : facts.title;
  song.artist = facts.artist;
  song.chartFile = folder.chartFile.path;
  song.previewStart = facts.previewStart;
  song.previewLength = facts.previewLength;
  std::string why;
  // This test must come before the music's: readPack looks for no music when there are no charts,
  // so music is then null with an empty reason and would be dereferenced below.
  if (facts.charts.empty()) {
    ++scan->songsLeftOut;
    return;
  }
  // A song whose music is missing or cannot be decoded is left out, with the reason.
  const std::string noMusic = music == nullptr                 ? musicWhy
                              : facts.musicLength.frames <= 0 ? "its music " + ShownPath(music->path.filename()) +
                                                                    " cannot be decoded"
                                                              : "";
  if (!noMusic.empty()) {
    problems->push_back(LibraryProblem{shown, 0, noMusic + "; the song is left out"});
    ++scan->songsLeftOut;
    return;
  }
  song.music = music->path;
  for (const ChartFacts& chart : facts.charts) {
    LibraryChart kept;
    kept.facts = chart;
    kept.identity.fileHash = facts.hash;
    // Charts of one step file share its hash, so the position tells them apart.
    kept.identity.position = chart.position;
    kept.identity.syncOffsetMs = folder.syncOffsetMs;
    kept.identity.musicFrames = std::max<int64_t>(facts.musicLength.frames, 0);
    if (!chart.textChart.empty()) {
      // A text chart is one chart in frames of the music: its own bytes name it, and a
      // StepMania pack's SyncOffset is not its concern.
      const FolderEntry* file = FindSongFile(folder, chart.textChart, &why);
      if (file == nullptr) continue;  // the index's facts were checked against the folder
      kept.textChartFile = file->path;
      kept.identity.fileHash = chart.textHash;
      kept.identity.position = 1;
      kept.identity.syncOffsetMs = 0;
    }
    song.charts.push_back(kept);
  }
  ++scan->songsKept;
  // The charts are counted before the song is moved from. The totals stand apart from the list
  // because a feed may empty it.
  scan->chartsKept += song.charts.size();
  scan->songs.push_back(std::move(song));
}

std::string Count(size_t n, const char* one, const char* many) { return std::to_string(n) + " " + (n == 1 ? one : many); }

}  // namespace

bool ScanLibrary(const std::vector<std::filesystem::path>& songsFolders, const std::filesystem::path& dataFolder,
                 LibraryScan* scan, std::string* error) {
  return ScanLibrary(songsFolders, dataFolder, scan, error, ScanFeed());
}

bool ScanLibrary(const std::vector<std::filesystem::path>& songsFolders, const std::filesystem::path& dataFolder,
                 LibraryScan* scan, std::string* error, const ScanFeed& feed) {
  *scan = LibraryScan();
  // Relaxed order is enough because the flag guards no other data; seeing it late only means that
  // more folders are read first.
  const auto stopped = [&feed] { return feed.stop != nullptr && feed.stop->load(std::memory_order_relaxed); };
  LibraryIndex index;
  std::string notice;
  // An empty folder is passed on as it is: joined with the name it would become a file in the
  // working directory.
  if (!index.Open(dataFolder.empty() ? dataFolder : dataFolder / kLibraryIndexName, &notice, error)) return false;
  if (!notice.empty()) scan->notices.push_back(notice);

  std::vector<LibraryProblem> fileProblems;  // the report gives them after the walk's
  std::vector<std::string> keys;
  std::string updateError;
  // A pack at a time: its chart files read, the index told of them in one transaction, its songs
  // handed on, and only then the next pack listed.
  const auto readPack = [&](std::vector<SongFolder> pack) {
    // A running total: packs of 3 and 5 folders report 3, then 8.
    scan->chartFiles += pack.size();
    if (feed.found) feed.found(scan->chartFiles);
    std::vector<std::pair<std::string, ChartFileFacts>> changed;
    for (const SongFolder& folder : pack) {
      // Leaves only the loop, so the facts read so far still reach the index and the feed below.
      if (stopped()) break;
      // Noted before anything is read, so a chart file that fails to read still counts as present
      // and keeps its index entry.
      keys.push_back(PathKey(folder.chartFile.path));
      const ChartFileFacts* indexed = index.Find(keys.back(), folder.chartFile.size, folder.chartFile.writeTime);
      // The chart file's own size and time say nothing of the other files its facts were drawn
      // from, so a change in those also forces a new reading.
      if (indexed != nullptr && !SideFilesUnchanged(folder, *indexed)) indexed = nullptr;
      ChartFileFacts read;
      if (indexed == nullptr) {
        read = ReadFacts(folder);
        ++scan->filesRead;
      }
      // The music is measured once for each size and time of its file, here on the scan's thread.
      std::string musicWhy;
      const FolderEntry* music = nullptr;
      const ChartFileFacts* facts = indexed != nullptr ? indexed : &read;
      if (!facts->charts.empty()) music = FindMusic(folder, facts->music, &musicWhy);
      // With only the music changed, the indexed facts are copied, given the new length and marked
      // for writing by clearing indexed; the chart file is not read again. A length of 0 or below
      // is recorded too, so undecodable music is not measured again until its file changes.
      if (music != nullptr && (facts->musicLength.size != music->size || facts->musicLength.writeTime != music->writeTime)) {
        if (indexed != nullptr) read = *indexed;
        indexed = nullptr;
        facts = &read;
        read.musicLength = MusicLength{music->size, music->writeTime, MeasureMusicFrames(music->path)};
        ++scan->musicMeasured;
      }
      AddSong(folder, *facts, music, musicWhy, scan, &fileProblems);
      // Must follow AddSong, since facts may point at the value moved here.
      if (indexed == nullptr) changed.emplace_back(keys.back(), std::move(read));
    }
    std::string why;
    if (!index.Update(changed, {}, &why) && updateError.empty()) updateError = why;
    if (feed.pack) {
      // The feed is called even for a pack that gave no songs. The list is cleared afterwards
      // because a moved-from vector has no promised content.
      feed.pack(std::move(scan->songs), scan->filesRead);
      scan->songs.clear();
    }
  };
  SongFolderSearch search;
  WalkSongFolders(songsFolders, feed.stop, readPack, &search);
  scan->problems = std::move(search.problems);
  scan->problems.insert(scan->problems.end(), fileProblems.begin(), fileProblems.end());
  scan->songsLeftOut += search.foldersLeftOut;
  // Read once, so that the clean-up and the report below act on the same answer even if the flag
  // is set meanwhile.
  scan->stopped = stopped();
  // Files gone since the last scan leave the index; a scan stopped early cannot tell which.
  std::sort(keys.begin(), keys.end());
  // If the index holds A, B and C and the walk met A and C, B is removed.
  std::vector<std::string> removed;
  if (!scan->stopped)
    for (const std::string& key : index.Keys())
      if (!std::binary_search(keys.begin(), keys.end(), key)) removed.push_back(key);
  std::string why;
  if (!index.Update({}, removed, &why) && updateError.empty()) updateError = why;
  if (!updateError.empty()) scan->notices.push_back("the index could not be updated: " + updateError);

  // Stable, so songs equal in pack, title and folder name, as from two songs folders, stay in the
  // order they were found.
  std::stable_sort(scan->songs.begin(), scan->songs.end(), SongBefore);
  // Comes after the index notice so that the report includes it; a failure to write the report
  // itself can only be told in the scan.
  if (!dataFolder.empty() && !scan->stopped) {
    const std::string report = LibraryReport(*scan);
    const std::u16string path = (dataFolder / kLibraryReportName).u16string();
    if (OsReplaceFile(path.c_str(), report.data(), report.size()) != 0)
      scan->notices.push_back(ShownPath(dataFolder / kLibraryReportName) + ": cannot be written (" +
                              OsLastErrorText() + ")");
  }
  return true;
}

// Uses the counters rather than the list's size, so the first line holds even when a feed took the
// songs: "1 song, 4 charts; 0 songs and 0 charts left out".
std::string LibraryReport(const LibraryScan& scan) {
  std::string text = Count(scan.songsKept, "song", "songs") + ", " + Count(scan.chartsKept, "chart", "charts") + "; " +
                     Count(scan.songsLeftOut, "song", "songs") + " and " +
                     Count(scan.chartsLeftOut, "chart", "charts") + " left out\n";
  for (const std::string& notice : scan.notices) text += notice + "\n";
  for (const LibraryProblem& problem : scan.problems) text += ProblemLine(problem) + "\n";
  return text;
}
