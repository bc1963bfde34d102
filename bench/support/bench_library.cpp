/*
 * Builds a songs tree on disk, the shared music first and then each song's folder, chart and
 * music, with one error code that stops the work at the first filesystem failure.
 */
#include "bench_library.h"

#include <fstream>
#include <system_error>

namespace fs = std::filesystem;

bool MakeBenchLibrary(const fs::path& songs, int count, int packSize,
                      const std::function<std::string(int song)>& chartText, const fs::path& music,
                      bool ownCopies) {
  std::error_code ec;
  fs::create_directories(songs, ec);
  const fs::path shared = songs / "music.ogg";
  if (!ec) fs::copy_file(music.empty() ? fs::path(LUMAROC_BENCH_MUSIC) : music, shared,
                        fs::copy_options::overwrite_existing, ec);
  for (int song = 0; song < count && !ec; ++song) {
    // Song numbers run on across packs: with packSize 10, song 23 goes to Pack 2/Song 23.
    const fs::path folder = songs / ("Pack " + std::to_string(song / packSize)) / ("Song " + std::to_string(song));
    fs::create_directories(folder, ec);
    if (ec) break;
    std::string text = chartText(song);
    const std::string name = ownCopies ? "music" + music.extension().string() : "music.ogg";
    // The chart text must contain music.ogg, or replace throws out_of_range.
    if (ownCopies) text.replace(text.find("music.ogg"), 9, name);
    std::ofstream file(folder / "song.sm");
    file << text;
    if (!file) return false;
    // A failure of either call stays in ec and ends the loop.
    if (ownCopies)
      fs::copy_file(music, folder / name, ec);
    else
      fs::create_symlink(shared, folder / name, ec);
  }
  return !ec && fs::exists(shared, ec);
}
