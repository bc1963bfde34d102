// A game folder for the fuzz targets that run game code: a fresh folder under /tmp, made once per
// process with the kit started on the headless host, entered for each input (libFuzzer's own
// paths stay relative to where it was started) and removed when the process ends normally.
#pragma once

#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/headless_host.h"
#include "platform/kit.h"

// Inside the game folder while it lives; the first one makes the folder with load/ and data/
// and starts the kit. Aborts when it cannot.
class FuzzGameFolder {
 public:
  FuzzGameFolder() {
    if (getcwd(saved_, sizeof saved_) == nullptr || chdir(Path().c_str()) != 0) std::abort();
  }
  ~FuzzGameFolder() {
    if (chdir(saved_) != 0) std::abort();
  }
  FuzzGameFolder(const FuzzGameFolder&) = delete;
  FuzzGameFolder& operator=(const FuzzGameFolder&) = delete;

 private:
  static const std::string& Path() {
    static const std::string path = MakeFolder();
    // Registered once the path exists, so that it runs while the path still does.
    [[maybe_unused]] static const bool removedAtExit = std::atexit(RemoveFolder) == 0;
    return path;
  }
  static std::string MakeFolder() {
    char pattern[] = "/tmp/lumaroc-fuzz-XXXXXX";
    if (mkdtemp(pattern) == nullptr) std::abort();
    const std::string dir = pattern;
    if (mkdir((dir + "/load").c_str(), 0755) != 0 || mkdir((dir + "/data").c_str(), 0755) != 0)
      std::abort();
    UseHeadlessHost();
    if (InitPlatform() != 0) std::abort();
    return dir;
  }
  static void RemoveFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(Path(), ignored);
  }
  char saved_[4096];
};

// Replaces a file of the folder with the given bytes.
inline void WriteFuzzFile(const char* path, const uint8_t* data, size_t size) {
  std::FILE* f = std::fopen(path, "wb");
  if (f == nullptr) std::abort();
  if (size > 0 && std::fwrite(data, 1, size, f) != size) std::abort();
  std::fclose(f);
}
