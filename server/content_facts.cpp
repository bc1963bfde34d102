#include "content_facts.h"

#include <sodium.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <vector>

#include "os/utf.h"
#include "platform/kit.h"
#include "platform/sound_source.h"
#include "core/chart_record.h"
#include "sim.h"
#include "submission.h"

namespace {

constexpr int kMixFramesPerSecond = 44100;

// The latest time among the records before the end record.
int LastRowTime(const std::string& chart) {
  int last = 0;
  for (size_t at = 0; at + kChartRecordSize <= chart.size() && at / kChartRecordSize < kMaxNoteRows;
       at += kChartRecordSize) {
    const auto* record = reinterpret_cast<const uint8_t*>(chart.data() + at);
    const int32_t time = ChartRecordTime(record);
    if (time == 0) break;
    last = std::max(last, static_cast<int>(time));
  }
  return last;
}

bool ReadWholeFile(const std::string& path, std::string& bytes) {
  const int file = OpenReadFile(path.c_str(), 0);
  if (file <= 0) return false;
  char piece[16384];
  for (int got; (got = ReadFileBytes(piece, sizeof piece, file)) > 0;)
    bytes.append(piece, static_cast<size_t>(got));
  CloseReadFile(file);
  return true;
}

int64_t MusicSamples(const std::string& path) {
  const char* failure = nullptr;
  std::unique_ptr<SoundSource> music = OpenSoundSource(path.c_str(), failure);
  if (!music) return -1;
  const int64_t announced = music->Frames();
  if (announced >= 0) return announced;
  std::vector<int16_t> frames;
  if (!DecodeWhole(*music, int64_t{kMaxSoundSeconds} * kMixFramesPerSecond, frames)) return -1;
  return static_cast<int64_t>(frames.size() / 2);
}

// The file layer reads paths relative to the working folder, as the game does.
class InFolder {
 public:
  explicit InFolder(const std::string& folder) : saved_(std::filesystem::current_path(error_)) {
    if (!error_) std::filesystem::current_path(folder, error_);
  }
  ~InFolder() {
    std::error_code ignored;
    if (!saved_.empty()) std::filesystem::current_path(saved_, ignored);
  }
  bool Entered() const { return !error_; }

 private:
  std::error_code error_;
  std::filesystem::path saved_;
};

// The titles the song select shows, as the game itself finds them (its own, or a titles.txt of
// the content), by running it to its first song select frame.
bool ReadTitles(const std::string& gameFolder, ContentFacts& facts) {
  SimOptions options;
  options.dir = gameFolder;
  options.keysText = "0 +ENTER\n90 -ENTER\n";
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
      facts.titles[static_cast<size_t>(song)] = length < 0 ? "song " + std::to_string(song) : std::string(utf8, static_cast<size_t>(length));
    }
    found = true;
  };
  return RunSim(options).ok && found;
}

}  // namespace

std::string MakeScratchFolder(const std::string& gameFolder, std::string& error) {
  namespace fs = std::filesystem;
  std::error_code ec;
  std::string pattern = (fs::temp_directory_path(ec) / "lumaroc-check-XXXXXX").string();
  if (!mkdtemp(pattern.data())) {
    error = "cannot make a folder under " + fs::temp_directory_path(ec).string();
    return "";
  }
  const fs::path folder = pattern;
  bool copied = false;
  for (const char* name : {"load.fds", "load"}) {
    const fs::path from = fs::path(gameFolder) / name;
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

void RemoveScratchFolder(const std::string& folder) {
  std::error_code ignored;
  if (!folder.empty()) std::filesystem::remove_all(folder, ignored);
}

bool ReadContentFacts(const std::string& folder, ContentFacts& facts, std::string& error) {
  std::error_code ec;
  const std::string gameFolder = std::filesystem::absolute(folder, ec).string();
  facts.folder = gameFolder;
  InFolder in(gameFolder);
  if (!in.Entered()) {
    error = gameFolder + ": cannot enter the folder";
    return false;
  }
  SetArchiveUse(1);
  SetArchiveExtension("fds");
  StartFileLayer();
  bool ok = true;
  crypto_hash_sha256_state hash;
  crypto_hash_sha256_init(&hash);
  const std::string mark = "lumaroc content\n";
  crypto_hash_sha256_update(&hash, reinterpret_cast<const uint8_t*>(mark.data()), mark.size());
  for (int song = 0; song < kSongCount && ok; ++song) {
    char chartPath[64], musicPath[64];
    std::snprintf(chartPath, sizeof chartPath, "load/score_%d.sco", song);
    std::snprintf(musicPath, sizeof musicPath, "load/music_%d.ogg", song);
    std::string& chart = facts.charts[static_cast<size_t>(song)];
    if (!ReadWholeFile(chartPath, chart)) {
      error = gameFolder + ": " + chartPath + " cannot be read";
      ok = false;
      break;
    }
    const int64_t samples = MusicSamples(musicPath);
    if (samples < 0) {
      error = gameFolder + ": " + musicPath + " cannot be decoded";
      ok = false;
      break;
    }
    facts.musicFrames[static_cast<size_t>(song)] =
        static_cast<int>(samples * 60 / kMixFramesPerSecond);
    facts.lastRowTime[static_cast<size_t>(song)] = LastRowTime(chart);
    // Each song: its chart's length and bytes, then its music's length in frames.
    const std::string line = "song " + std::to_string(song) + " chart " +
                             std::to_string(chart.size()) + "\n";
    crypto_hash_sha256_update(&hash, reinterpret_cast<const uint8_t*>(line.data()), line.size());
    crypto_hash_sha256_update(&hash, reinterpret_cast<const uint8_t*>(chart.data()), chart.size());
    const std::string music =
        "\nmusic " + std::to_string(facts.musicFrames[static_cast<size_t>(song)]) + "\n";
    crypto_hash_sha256_update(&hash, reinterpret_cast<const uint8_t*>(music.data()), music.size());
  }
  EndFileLayer();
  if (!ok) return false;
  uint8_t digest[crypto_hash_sha256_BYTES];
  crypto_hash_sha256_final(&hash, digest);
  facts.digest = HexOf(digest, sizeof digest);
  if (!ReadTitles(gameFolder, facts)) {
    error = gameFolder + ": the game did not reach its song select";
    return false;
  }
  return true;
}
