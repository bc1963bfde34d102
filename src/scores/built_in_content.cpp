/*
 * Turns a game folder into the content of its built-in songs: chart bytes, music lengths and one
 * SHA-256 digest over both. ReadBuiltInContent enters the folder and starts the file layer,
 * ReadSongs reads and hashes song by song, then the layer ends and InFolder's destructor restores
 * the old working folder. The working folder belongs to the whole process, so relative paths used
 * elsewhere change meaning during the call.
 */
#include "scores/built_in_content.h"

#include <sodium.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <vector>

#include "archive/file_layer.h"
#include "platform/sound_source.h"
#include "scores/submission.h"

namespace {

constexpr int kMixFramesPerSecond = 44100;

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
  return MusicSamplesOf(OpenSoundSource(path.c_str(), failure));
}

// The file layer reads paths relative to the working folder, as the game does.
class InFolder {
 public:
  explicit InFolder(const std::string& folder) : saved_(std::filesystem::current_path(error_)) {
    if (!error_) std::filesystem::current_path(std::filesystem::u8path(folder), error_);
  }
  ~InFolder() {
    std::error_code ignored;
    // A destructor has no way to report a failed return, so the error is dropped; saved_ is empty
    // when the old folder could not be learned.
    if (!saved_.empty()) std::filesystem::current_path(saved_, ignored);
  }
  bool Entered() const { return !error_; }

 private:
  // Declared before saved_ because members are built in this order and saved_'s initializer
  // already writes into error_.
  std::error_code error_;
  std::filesystem::path saved_;
};

// Reads the five songs through the running file layer into content, hashing as it goes.
bool ReadSongs(const std::string& gameFolder, BuiltInContent& content, std::string& error) {
  crypto_hash_sha256_state hash;
  crypto_hash_sha256_init(&hash);
  const std::string mark = "lumaroc content\n";
  crypto_hash_sha256_update(&hash, reinterpret_cast<const uint8_t*>(mark.data()), mark.size());
  for (int song = 0; song < kSongCount; ++song) {
    char chartPath[64], musicPath[64];
    std::snprintf(chartPath, sizeof chartPath, "load/score_%d.sco", song);
    std::snprintf(musicPath, sizeof musicPath, "load/music_%d.ogg", song);
    std::string& chart = content.charts[static_cast<size_t>(song)];
    // ReadWholeFile appends, so bytes left from an earlier call must go first.
    chart.clear();
    if (!ReadWholeFile(chartPath, chart)) {
      error = gameFolder + ": " + chartPath + " cannot be read";
      return false;
    }
    const int64_t samples = MusicSamples(musicPath);
    if (samples < 0) {
      error = gameFolder + ": " + musicPath + " cannot be decoded";
      return false;
    }
    // Multiplied in 64 bits before the division, which drops a part frame: 100000 samples give
    // 6000000 / 44100 = 136 frames.
    content.musicFrames[static_cast<size_t>(song)] =
        static_cast<int>(samples * 60 / kMixFramesPerSecond);
    // Each song: its chart's length and bytes, then its music's length in frames.
    const std::string line = "song " + std::to_string(song) + " chart " +
                             std::to_string(chart.size()) + "\n";
    // With the length ahead of the bytes, chart text that looks like a music line cannot shift the
    // border between the two.
    crypto_hash_sha256_update(&hash, reinterpret_cast<const uint8_t*>(line.data()), line.size());
    crypto_hash_sha256_update(&hash, reinterpret_cast<const uint8_t*>(chart.data()), chart.size());
    const std::string music =
        "\nmusic " + std::to_string(content.musicFrames[static_cast<size_t>(song)]) + "\n";
    crypto_hash_sha256_update(&hash, reinterpret_cast<const uint8_t*>(music.data()), music.size());
  }
  uint8_t digest[crypto_hash_sha256_BYTES];
  crypto_hash_sha256_final(&hash, digest);
  // Set only after the last song, so a failed read may leave new charts beside an old digest.
  content.digest = HexOf(digest, sizeof digest);
  return true;
}

}  // namespace

bool ReadBuiltInContent(const std::string& gameFolder, BuiltInContent& content,
                        std::string& error) {
  InFolder in(gameFolder);
  if (!in.Entered()) {
    error = gameFolder + ": cannot enter the folder";
    return false;
  }
  SetArchiveUse(1);
  SetArchiveExtension("fds");
  StartFileLayer();
  // The result is kept rather than returned at once, so the file layer is ended after a failure
  // too.
  const bool ok = ReadSongs(gameFolder, content, error);
  EndFileLayer();
  return ok;
}
