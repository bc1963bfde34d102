// The song library's scan of a generated library: SONGS songs in packs of 100, each one .sm of
// four single charts (some 200 rows each, a BPM change and a stop) beside a link to one shared
// music file. The first scan reads every chart file into a new index; the second finds nothing
// changed and reads none. Its peer, run side by side, is a bare walk of the same tree by
// std::filesystem, listing and looking at every entry as any scan must.
// Usage: library-bench [SONGS] (default 10000)
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "bench_report.h"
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

bool MakeLibrary(const fs::path& songs, int count) {
  const fs::path music = songs / "music.ogg";
  fs::create_directories(songs);
  std::ofstream(music) << "OggS";
  for (int song = 0; song < count; ++song) {
    const fs::path folder = songs / ("Pack " + std::to_string(song / 100)) / ("Song " + std::to_string(song));
    fs::create_directories(folder);
    std::ofstream(folder / "song.sm") << ChartText(song);
    fs::create_symlink(music, folder / "music.ogg");
  }
  return fs::exists(songs);
}

double BareWalkMs(const fs::path& songs, size_t* entries) {
  const double start = WallMs();
  *entries = 0;
  for (const auto& entry : fs::recursive_directory_iterator(songs)) *entries += entry.is_regular_file();
  return WallMs() - start;
}

}  // namespace

int main(int argc, char** argv) {
  const int count = argc > 1 ? std::atoi(argv[1]) : 10000;
  char pattern[] = "/tmp/lumaroc-library-bench-XXXXXX";
  if (mkdtemp(pattern) == nullptr) return 1;
  const fs::path root = pattern, songs = root / "songs", data = root / "data";
  fs::create_directories(data);
  if (!MakeLibrary(songs, count)) return 1;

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
  fs::remove_all(root);
  if (!first || !second || found != static_cast<size_t>(count) || scan.filesRead != 0) {
    std::fprintf(stderr, "library-bench: the scans went wrong (%zu songs, %zu read again): %s\n", found,
                 scan.filesRead, error.c_str());
    return 1;
  }
  std::printf("%d songs: first scan %.0f ms (%zu chart files read), second %.0f ms, bare walk %.0f ms\n", count,
              firstMs, read, secondMs, walkMs);
  BenchRow("library first scan", read / (firstMs / 1000.0), "files/s", ">= 1000 on 2 cores");
  BenchRow("library second scan", secondMs / 1000.0, "s", "<= 1 s");
  BenchRow("library second scan / bare walk", secondMs / walkMs, "x", "peer: std::filesystem's walk");
  return 0;
}
