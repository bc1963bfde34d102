/*
 * Gathers what the server needs to know about one game folder: its built-in charts, when each
 * chart's last row comes, and the song titles. ReadContentFacts loads the charts first, computes
 * the times from them, and then runs the game in the simulator to pick the titles out of its
 * state. Separately, MakeScratchFolder copies a game's load data into a temporary folder, which
 * RemoveScratchFolder deletes.
 */
#include "content_facts.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <vector>

#include "os/utf.h"
#include "core/chart_record.h"
#include "sim.h"

namespace {

// The latest time among the records before the end record.
int LastRowTime(const std::string& chart) {
  int last = 0;
  // Stops at kMaxNoteRows records or before an incomplete one at the end, so no read goes past the
  // chart.
  for (size_t at = 0; at + kChartRecordSize <= chart.size() && at / kChartRecordSize < kMaxNoteRows;
       at += kChartRecordSize) {
    const auto* record = reinterpret_cast<const uint8_t*>(chart.data() + at);
    const int32_t time = ChartRecordTime(record);
    if (time == 0) break;
    // Takes the maximum, so the rows need not be in time order: 120, 480, 360, 0 gives 480.
    last = std::max(last, static_cast<int>(time));
  }
  return last;
}

// The titles the song select shows, as the game itself finds them (its own, or a titles.txt of
// the content), by running it to its first song select frame.
bool ReadTitles(const std::string& gameFolder, ContentFacts& facts) {
  SimOptions options;
  options.dir = gameFolder;
  options.keysText = "0 +ENTER\n90 -ENTER\n";
  // Bounds the run: if the song select has not come up by then, found stays false and the read
  // fails.
  options.frames = 400;
  bool found = false;
  options.afterFrame = [&](int) {
    // A pack's titles.txt is read on the song select's first frame: wait until it has run.
    if (found || gameState.currentScene != SceneSelect || gameState.select.selectState != SelectStepChoosing ||
        !gameState.select.titles[0])
      return;
    for (int song = 0; song < kSongCount; ++song) {
      const char* sjis = gameState.select.titles[song];
      char utf8[256];
      const long length = ConvertCharset("CP932", "UTF-8", sjis, std::strlen(sjis), utf8, sizeof utf8);
      // A title that cannot be converted becomes its number, such as "song 7", and does not fail
      // the whole content.
      facts.titles[static_cast<size_t>(song)] = length < 0 ? "song " + std::to_string(song) : std::string(utf8, static_cast<size_t>(length));
    }
    found = true;
  };
  return RunSim(options).ok && found;
}

}  // namespace

// On success the caller owns the folder and must pass it to RemoveScratchFolder; on failure
// whatever was made is removed here.
std::string MakeScratchFolder(const std::string& gameFolder, std::string& error) {
  namespace fs = std::filesystem;
  std::error_code ec;
  std::string pattern = (fs::temp_directory_path(ec) / "lumaroc-check-XXXXXX").string();
  // mkdtemp writes the real name over the X's in pattern, which is why folder is taken from it
  // only afterwards.
  if (!mkdtemp(pattern.data())) {
    error = "cannot make a folder under " + fs::temp_directory_path(ec).string();
    return "";
  }
  const fs::path folder = pattern;
  bool copied = false;
  for (const char* name : {"load.fds", "load"}) {
    const fs::path from = fs::path(gameFolder) / name;
    // Either of the two is enough; copied remembers whether one was there.
    if (!fs::exists(from, ec)) continue;
    fs::copy(from, folder / name, fs::copy_options::recursive, ec);
    if (ec) {
      error = from.string() + ": cannot be copied: " + ec.message();
      RemoveScratchFolder(folder.string());
      return "";
    }
    copied = true;
  }
  fs::create_directory(folder / "data", ec);
  if (!copied || ec) {
    error = gameFolder + ": " + (copied ? "cannot make data/" : "holds neither load.fds nor load/");
    RemoveScratchFolder(folder.string());
    return "";
  }
  return folder.string();
}

// Errors are ignored, so a cleanup after a failure cannot replace the first error.
void RemoveScratchFolder(const std::string& folder) {
  std::error_code ignored;
  if (!folder.empty()) std::filesystem::remove_all(folder, ignored);
}

// When this returns false, facts may be partly filled and should not be used.
bool ReadContentFacts(const std::string& folder, ContentFacts& facts, std::string& error) {
  std::error_code ec;
  const std::string gameFolder = std::filesystem::absolute(folder, ec).string();
  facts.folder = gameFolder;
  if (!ReadBuiltInContent(gameFolder, facts, error)) return false;
  for (int song = 0; song < kSongCount; ++song)
    facts.lastRowTime[static_cast<size_t>(song)] = LastRowTime(facts.charts[static_cast<size_t>(song)]);
  if (!ReadTitles(gameFolder, facts)) {
    error = gameFolder + ": the game did not reach its song select";
    return false;
  }
  return true;
}
