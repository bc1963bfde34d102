// What the record file's tests share: a fresh folder to run in, and the bytes of a table.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "core/game_state.h"
#include "shell/game.h"
#include "test_support.h"

// Runs the test inside a fresh folder (with `data/` unless told otherwise) and goes back after.
class InFolder {
 public:
  explicit InFolder(bool withData = true) {
    if (withData) MakeDirs(dir_ / "data");
    saved_ = std::filesystem::current_path();
    std::filesystem::current_path(dir_.path());
  }
  ~InFolder() { std::filesystem::current_path(saved_); }
  const TempDir& dir() const { return dir_; }

 private:
  TempDir dir_;
  std::filesystem::path saved_;
};

inline std::vector<std::string> FolderNames(const std::string& path) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(path))
    names.push_back(entry.path().filename().string());
  return names;
}

inline void PutLe32(std::vector<uint8_t>& bytes, size_t at, uint32_t value) {
  for (int i = 0; i < 4; ++i) bytes[at + i] = static_cast<uint8_t>(value >> (8 * i));
}

// The 80 bytes the game writes for a table.
inline std::vector<uint8_t> FileBytesOf(const RecordTable& table) {
  std::vector<uint8_t> bytes(80);
  for (int s = 0; s < kSongCount; ++s) {
    PutLe32(bytes, 16 * s + 0, static_cast<uint32_t>(table.bestScore[s][1]));
    PutLe32(bytes, 16 * s + 4, static_cast<uint32_t>(table.bestScore[s][2]));
    PutLe32(bytes, 16 * s + 8, static_cast<uint32_t>(table.bestGrade[s][1]));
    PutLe32(bytes, 16 * s + 12, static_cast<uint32_t>(table.bestGrade[s][2]));
  }
  return bytes;
}

// The lines of what the game told on standard error that speak of the record file (the others
// are about content the test's folders do not have).
inline std::vector<std::string> RecordLines(const std::string& told) {
  std::vector<std::string> lines;
  std::istringstream in(told);
  for (std::string line; std::getline(in, line);)
    if (line.find("data/record.rec") != std::string::npos) lines.push_back(line);
  return lines;
}

inline void Play(int song, int level, int earned, int possible) {
  gameState.songSelection = {song, level};
  gameState.scoreTally = {earned, possible};
}

class RecordFile : public ::testing::Test {
 protected:
  void SetUp() override { ResetProgramState(); }
  InFolder folder_;
};

