// The library scan over a random tree of folders, files, links and names, made from the input in
// a fresh folder: whatever the tree, the scan ends, every song it keeps has a chart with rows and
// music beside its chart file, every report line is UTF-8, and a second scan over the index finds
// the same songs without reading a chart file.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>
#include <vector>

#include <unistd.h>

#include "library/song_library.h"
#include "os/utf.h"

namespace fs = std::filesystem;

namespace {

// A path under the songs folder from the input's: its names without '.', '..' and empty ones, at
// most four deep, so that nothing is made outside the folder.
fs::path Inside(const std::string& text, bool allowDot) {
  fs::path path;
  int depth = 0;
  for (size_t at = 0; at <= text.size() && depth < 4;) {
    size_t end = text.find('/', at);
    if (end == std::string::npos) end = text.size();
    const std::string name = text.substr(at, std::min<size_t>(end - at, 200));
    at = end + 1;
    if (name.empty() || name == ".." || (name == "." && !allowDot)) continue;
    path /= name;
    ++depth;
  }
  return path;
}

// The fresh folder of this run, removed at its end (never destroyed before that removal).
const fs::path& Root() {
  static const fs::path* root = [] {
    std::string pattern = (fs::temp_directory_path() / "lumaroc-fuzz-library-XXXXXX").string();
    if (mkdtemp(&pattern[0]) == nullptr) std::abort();
    auto* made = new fs::path(pattern);
    std::atexit([] {
      std::error_code ignored;
      fs::remove_all(Root(), ignored);
    });
    return made;
  }();
  return *root;
}

// The input, a line at a time: "d PATH" a folder, "l PATH<TAB>TARGET" a link (the target
// relative, inside the tree), "f PATH" a file whose bytes follow up to a line "%%" or the end.
void MakeTree(const std::string& input, const fs::path& songs) {
  std::error_code ignored;
  for (size_t at = 0; at < input.size();) {
    size_t end = input.find('\n', at);
    if (end == std::string::npos) end = input.size();
    const std::string line = input.substr(at, end - at);
    at = end + 1;
    if (line.size() < 3 || line[1] != ' ') continue;
    const std::string rest = line.substr(2);
    if (line[0] == 'd') {
      fs::create_directories(songs / Inside(rest, false), ignored);
    } else if (line[0] == 'l') {
      const size_t tab = rest.find('\t');
      if (tab == std::string::npos) continue;
      const fs::path link = songs / Inside(rest.substr(0, tab), false);
      fs::create_directories(link.parent_path(), ignored);
      fs::create_symlink(Inside(rest.substr(tab + 1), true), link, ignored);
    } else if (line[0] == 'f') {
      at = std::min(at, input.size());  // a last line "f PATH" with no end: an empty file
      size_t stop = input.find("\n%%\n", at);
      if (stop == std::string::npos) stop = input.size();
      const fs::path file = songs / Inside(rest, false);
      fs::create_directories(file.parent_path(), ignored);
      if (!fs::is_directory(file, ignored)) std::ofstream(file, std::ios::binary) << input.substr(at, stop - at);
      at = stop + 4;
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 64 * 1024) return 0;
  const fs::path songs = Root() / "songs", index = Root() / "data";
  std::error_code ignored;
  fs::remove_all(songs, ignored);
  fs::remove_all(index, ignored);
  fs::create_directories(songs);
  fs::create_directories(index);
  MakeTree(std::string(reinterpret_cast<const char*>(data), size), songs);

  LibraryScan scan, again;
  std::string error;
  if (!ScanLibrary({songs}, index, &scan, &error) || !ScanLibrary({songs}, index, &again, &error)) std::abort();
  for (const LibrarySong& song : scan.songs) {
    if (song.charts.empty() || song.music.parent_path() != song.chartFile.parent_path()) std::abort();
    for (const LibraryChart& chart : song.charts)
      if (chart.facts.rowsKept < 1 || chart.facts.rowsKept > chart.facts.rowsTotal || chart.identity.position < 1)
        std::abort();
  }
  const std::string report = LibraryReport(scan);
  if (!report.empty() && Utf16FromUtf8(report).empty()) std::abort();
  if (again.filesRead != 0 || again.songs.size() != scan.songs.size()) std::abort();
  for (size_t i = 0; i < scan.songs.size(); ++i)
    if (again.songs[i].charts.size() != scan.songs[i].charts.size() ||
        again.songs[i].charts[0].identity != scan.songs[i].charts[0].identity)
      std::abort();
  return 0;
}
