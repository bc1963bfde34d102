// The song library's scan of a generated library: SONGS songs in packs of 100, each one .sm of
// four single charts (some 200 rows each, a BPM change and a stop) beside a link to one shared
// music file. The first scan reads every chart file into a new index; the second finds nothing
// changed and reads none. Its peer, run side by side, is a bare walk of the same tree by
// std::filesystem, listing and looking at every entry as any scan must. Then the shelf, as the
// game holds the library: its scan on the kit's background work, the time to its first pack and
// to the whole list, and the peak memory of a process of its own that opens the shelf (a first
// start and a second), beside the same process that opens none. `make bench` runs it under
// `taskset -c 0,1`, on 2 cores.
// Usage: library-bench [SONGS] (default 10000); library-bench --shelf SONGS_FOLDER DATA_FOLDER
// (the process measured: prints its peak memory in KiB); library-bench --music FILE SONGS (each
// song a copy of its own of the music FILE, an .ogg or .mp3: the two scans alone, their cost
// per song with the music measured)
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "bench_library.h"
#include "bench_report.h"
#include "library/library_shelf.h"
#include "library/song_library.h"

namespace fs = std::filesystem;

namespace {

std::string ChartText(int song) {
  std::string text = "#TITLE:Song " + std::to_string(song) + ";\n#ARTIST:Bench;\n#MUSIC:music.ogg;\n#OFFSET:-0.5;\n"
                     "#BPMS:0=150,64=180;\n#STOPS:32=0.5;\n";
  const char* difficulties[4] = {"Easy", "Medium", "Hard", "Challenge"};
  for (int chart = 0; chart < 4; ++chart) {
    text += std::string("#NOTES:\n     dance-single:\n     :\n     ") + difficulties[chart] + ":\n     " +
            std::to_string(3 + 3 * chart) + ":\n     0,0,0,0,0:\n";
    for (int measure = 0; measure < 50; ++measure) {
      if (measure > 0) text += ",\n";
      for (int row = 0; row < 8; ++row) {
        std::string line = "0000";
        if ((row + song + chart) % (4 - chart % 4 + 1) == 0) line[static_cast<size_t>((row + measure) % 4)] = '1';
        text += line + "\n";
      }
    }
    text += ";\n";
  }
  return text;
}

// The two scans of a library whose songs have music files of their own: the first measures every
// one, the second none.
int MusicScans(const fs::path& music, int count) {
  char pattern[] = "/tmp/lumaroc-library-bench-XXXXXX";
  if (mkdtemp(pattern) == nullptr) return 1;
  const fs::path root = pattern, songs = root / "songs", data = root / "data";
  fs::create_directories(data);
  const bool made = MakeBenchLibrary(songs, count, 100, ChartText, music, true);
  LibraryScan scan;
  std::string error;
  double start = WallMs();
  const bool first = made && ScanLibrary({songs}, data, &scan, &error);
  const double firstMs = WallMs() - start;
  const size_t measured = scan.musicMeasured, found = scan.songs.size();
  start = WallMs();
  const bool second = first && ScanLibrary({songs}, data, &scan, &error);
  const double secondMs = WallMs() - start;
  fs::remove_all(root);
  if (!second || found != static_cast<size_t>(count) || measured != found || scan.musicMeasured != 0) {
    std::fprintf(stderr, "library-bench: the scans went wrong (%zu songs, %zu measured): %s\n", found, measured,
                 made ? error.c_str() : "the music cannot be copied");
    return 1;
  }
  std::printf("%d songs of their own %s: first scan %.0f ms (%.2f ms a song), second %.0f ms\n", count,
              music.filename().string().c_str(), firstMs, firstMs / count, secondMs);
  BenchRow("library first scan with music measured", firstMs / count, "ms/song", "each song's music its own file");
  return 0;
}

double BareWalkMs(const fs::path& songs, size_t* entries) {
  const double start = WallMs();
  *entries = 0;
  for (const auto& entry : fs::recursive_directory_iterator(songs)) *entries += entry.is_regular_file();
  return WallMs() - start;
}

// The shelf opened and waited for until its scan is over: milliseconds to the first song and to
// the whole list, the songs listed.
struct ShelfTimes {
  double firstSongMs = -1, wholeMs = 0;
  size_t songs = 0, read = 0;
};

ShelfTimes OpenShelfAndWait(const fs::path& songs, const fs::path& data) {
  ShelfTimes times;
  const double start = WallMs();
  OpenShelf({songs}, data);
  for (;;) {
    const ShelfView view = UpdateShelf();
    if (times.firstSongMs < 0 && !view.songs->empty()) times.firstSongMs = WallMs() - start;
    if (!view.scanning) {
      times.songs = view.songs->size();
      times.read = view.chartFilesRead;
      break;
    }
    usleep(1000);  // a frame's wait, shortened
  }
  times.wholeMs = WallMs() - start;
  CloseShelf();
  return times;
}

// The peak resident memory of this process (VmHWM), in KiB.
long PeakKib() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line))
    if (line.rfind("VmHWM:", 0) == 0) return std::atol(line.c_str() + 6);
  return -1;
}

// The peak memory of a process of its own that opens the shelf on songs ("" for none), in KiB.
long ShelfPeakKib(const char* self, const std::string& songs, const std::string& data) {
  const std::string command = std::string(self) + " --shelf '" + songs + "' '" + data + "'";
  FILE* child = popen(command.c_str(), "r");
  if (child == nullptr) return -1;
  long kib = -1;
  if (std::fscanf(child, "%ld", &kib) != 1) kib = -1;
  return pclose(child) == 0 ? kib : -1;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 4 && std::strcmp(argv[1], "--shelf") == 0) {
    if (argv[2][0] != '\0') OpenShelfAndWait(argv[2], argv[3]);
    std::printf("%ld\n", PeakKib());
    return 0;
  }
  if (argc == 4 && std::strcmp(argv[1], "--music") == 0) return MusicScans(argv[2], std::atoi(argv[3]));
  const int count = argc > 1 ? std::atoi(argv[1]) : 10000;
  char pattern[] = "/tmp/lumaroc-library-bench-XXXXXX";
  if (mkdtemp(pattern) == nullptr) return 1;
  const fs::path root = pattern, songs = root / "songs", data = root / "data";
  fs::create_directories(data);
  if (!MakeBenchLibrary(songs, count, 100, ChartText)) return 1;

  LibraryScan scan;
  std::string error;
  double start = WallMs();
  const bool first = ScanLibrary({songs}, data, &scan, &error);
  const double firstMs = WallMs() - start;
  const size_t read = scan.filesRead, found = scan.songs.size();
  start = WallMs();
  const bool second = ScanLibrary({songs}, data, &scan, &error);
  const double secondMs = WallMs() - start;
  size_t entries = 0;
  const double walkMs = BareWalkMs(songs, &entries);

  // The shelf: a first start on a new data folder, then a second on the same one.
  const fs::path shelfData = root / "shelf-data";
  const ShelfTimes shelfFirst = OpenShelfAndWait(songs, shelfData);
  const ShelfTimes shelfSecond = OpenShelfAndWait(songs, shelfData);
  const long bareKib = ShelfPeakKib(argv[0], "", (root / "bare-data").string());
  const long firstKib = ShelfPeakKib(argv[0], songs.string(), (root / "peak-data").string());
  const long secondKib = ShelfPeakKib(argv[0], songs.string(), (root / "peak-data").string());
  fs::remove_all(root);
  if (!first || !second || found != static_cast<size_t>(count) || scan.filesRead != 0 || scan.musicMeasured != 0) {
    std::fprintf(stderr, "library-bench: the scans went wrong (%zu songs, %zu read again): %s\n", found,
                 scan.filesRead, error.c_str());
    return 1;
  }
  if (shelfFirst.songs != found || shelfSecond.songs != found || shelfSecond.read != 0 || bareKib < 0 ||
      firstKib < 0 || secondKib < 0) {
    std::fprintf(stderr, "library-bench: the shelf went wrong (%zu and %zu songs, %zu read again, peaks %ld %ld %ld)\n",
                 shelfFirst.songs, shelfSecond.songs, shelfSecond.read, bareKib, firstKib, secondKib);
    return 1;
  }
  std::printf("%d songs: first scan %.0f ms (%zu chart files read), second %.0f ms, bare walk %.0f ms\n", count,
              firstMs, read, secondMs, walkMs);
  std::printf("shelf: first start %.0f ms to the first song, %.0f ms to the whole list; second start %.0f ms and %.0f ms\n",
              shelfFirst.firstSongMs, shelfFirst.wholeMs, shelfSecond.firstSongMs, shelfSecond.wholeMs);
  std::printf("peak memory: %ld KiB without a library, %ld KiB on a first start, %ld KiB on a second\n", bareKib,
              firstKib, secondKib);
  const double boundMib = 32.0 + 2.0 * count / 1024.0;
  const std::string bound = "<= 32 MiB + 2 KiB a song (" + std::to_string(static_cast<int>(boundMib + 0.5)) + " MiB)";
  BenchRow("library first scan", read / (firstMs / 1000.0), "files/s", ">= 1000 on 2 cores");
  BenchRow("library second scan", secondMs / 1000.0, "s", "<= 1 s");
  BenchRow("library second scan / bare walk", secondMs / walkMs, "x", "peer: std::filesystem's walk");
  BenchRow("library first start, first song in the shelf", shelfFirst.firstSongMs / 1000.0, "s", "songs come pack by pack");
  BenchRow("library first start, whole list", shelfFirst.wholeMs / 1000.0, "s", "on the kit's background work");
  BenchRow("library second start, whole list", shelfSecond.wholeMs / 1000.0, "s", "<= 1 s");
  BenchRow("library peak memory, first start", firstKib / 1024.0, "MiB", bound);
  BenchRow("library peak memory, second start", secondKib / 1024.0, "MiB", bound);
  BenchRow("library peak memory, same process without a library", bareKib / 1024.0, "MiB", "peer");
  return 0;
}
