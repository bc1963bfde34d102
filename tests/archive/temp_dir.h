// A scratch folder for one test, made fresh and removed afterwards, plus small file helpers.
#pragma once

#include <filesystem>
#include <fstream>
#include <string>

#include "temp_folder.h"

class TempDir {
 public:
  TempDir() : path_(MakeTempFolder()) {}
  ~TempDir() {
    std::error_code ignored;  // a file the archive cache still holds may keep it on Windows
    std::filesystem::remove_all(path_, ignored);
  }
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

inline void WriteBytes(const std::filesystem::path& path, const std::string& bytes) {
  std::filesystem::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// A path from UTF-8 text: a narrow string alone is read in the system's code page on Windows.
inline std::filesystem::path Utf8Path(const std::string& utf8) { return std::filesystem::u8path(utf8); }

inline std::u16string Utf16(const std::string& ascii) { return std::u16string(ascii.begin(), ascii.end()); }

// Runs a test body with the working directory moved to dir, and moves it back.
class ScopedWorkingDirectory {
 public:
  explicit ScopedWorkingDirectory(const std::filesystem::path& dir)
      : previous_(std::filesystem::current_path()) {
    std::filesystem::current_path(dir);
  }
  ~ScopedWorkingDirectory() { std::filesystem::current_path(previous_); }

 private:
  std::filesystem::path previous_;
};
