/*
 * Rebuilds on disk the song folder of a sent library chart, so that it can be scanned like any
 * other. The chart and its music name are checked first, and only then is the old songs folder
 * cleared, so a refused chart leaves the folder as it was. The result is filled in only on
 * success.
 */
#include "library_song_folder.h"

#include <cctype>
#include <filesystem>
#include <fstream>

#include "library/chart_file_facts.h"
#include "library/song_library.h"

namespace {

namespace fs = std::filesystem;

// A failed open, write or flush all leave the stream in a failed state, so the one test at the end
// covers them. Empty bytes still create the file.
bool WriteFile(const fs::path& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  return static_cast<bool>(out.flush());
}

// The song folder's own name for its music: one name in the folder, as the library follows it.
bool OwnFileName(const std::string& name) {
  // "song.ogg" passes, "../song.ogg" does not.
  return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos &&
         name.find('\\') == std::string::npos && name.find('\0') == std::string::npos;
}

}  // namespace

bool MakeLibrarySongFolder(const std::string& folder, const SentLibraryChart& sent,
                           LibrarySongFolder& made, std::string& reason) {
  const ChartFileFacts facts = ReadChartFileFacts(sent.chartFile, sent.kind == "ssc");
  const ChartFacts* chart = nullptr;
  // Matched by the chart's own position, not by its index in the list.
  for (const ChartFacts& c : facts.charts)
    if (c.position == sent.position) chart = &c;
  if (chart == nullptr) {
    reason = "the chart file has no playable single chart " + std::to_string(sent.position);
    return false;
  }
  // A chart file without #MUSIC plays the folder's one sound file.
  const std::string music = facts.music.empty() ? "music.ogg" : facts.music;
  const std::string chartName = sent.kind == "ssc" ? "chart.ssc" : "chart.sm";
  std::string lower = music;
  for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  // Compared in lower case, so "Chart.SM" is refused too: writing the empty music file could
  // otherwise wipe the chart.
  if (!OwnFileName(music) || lower == chartName || lower == "pack.ini") {
    reason = "the chart file's music is not a file of its own folder";
    return false;
  }
  std::error_code ec;
  const fs::path root = fs::u8path(folder);
  const fs::path songs = root / "songs";
  // A folder or database that is not there is no error, so a first use takes the same path.
  fs::remove_all(songs, ec);
  for (const char* name : {kLibraryIndexName, kLibraryPlaysName, kLibraryReportName})
    fs::remove(root / "data" / name, ec);
  const fs::path song = songs / "pack" / "song";
  fs::create_directories(song, ec);
  const bool written =
      !ec && WriteFile(song / chartName, sent.chartFile) &&
      WriteFile(song / fs::u8path(music), "") &&
      (sent.syncOffsetMs == 0 || WriteFile(songs / "pack" / "pack.ini", "[Group]\nSyncOffset=ITG\n"));
  if (!written) {
    reason = "the replay could not run: " + songs.string() + " cannot be written";
    return false;
  }
  made.songs = songs.string();
  // Copied, because chart points into facts, which ends with this call.
  made.chart = *chart;
  return true;
}
