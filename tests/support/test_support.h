// Small fixtures the tests make for themselves: a temporary folder, files, PNGs, Ogg files,
// charts and record files.
#pragma once

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "core/content_manifest.h"
#include "core/game_state.h"

// Waits, looking every millisecond for up to a minute (under qemu a thread's work can take many
// seconds), for what a thread of the kit's does: whether done() came true.
bool WaitUntil(const std::function<bool()>& done);

// A fresh folder in the temporary folder, removed with everything in it when the object goes.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::filesystem::path& path() const { return path_; }
  // The folder's path as text, with '/' between the names.
  const std::string& text() const { return text_; }
  // The path of name inside the folder as text, with '/' between the names.
  std::string operator/(const std::string& name) const { return text_ + "/" + name; }

 private:
  std::filesystem::path path_;
  std::string text_;
};

// Runs a test body with the working directory moved to dir, and moves it back.
class ScopedWorkingDirectory {
 public:
  explicit ScopedWorkingDirectory(const std::filesystem::path& dir);
  ~ScopedWorkingDirectory();
  ScopedWorkingDirectory(const ScopedWorkingDirectory&) = delete;
  ScopedWorkingDirectory& operator=(const ScopedWorkingDirectory&) = delete;

 private:
  std::filesystem::path previous_;
};

// A path from UTF-8 text: a narrow string alone is read in the system's code page on Windows.
inline std::filesystem::path Utf8Path(const std::string& utf8) { return std::filesystem::u8path(utf8); }
inline std::u16string Utf16(const std::string& ascii) { return std::u16string(ascii.begin(), ascii.end()); }

void MakeDirs(const std::filesystem::path& path);  // like mkdir -p
// Writes the file whole, making its folder first when missing; throws when it cannot.
void WriteBytes(const std::filesystem::path& path, const std::vector<uint8_t>& bytes);
void WriteBytes(const std::filesystem::path& path, const std::string& bytes);
std::vector<uint8_t> ReadBytes(const std::filesystem::path& path);  // empty when missing
std::string ReadText(const std::filesystem::path& path);            // ReadBytes as a string
bool FileExists(const std::filesystem::path& path);
// The names in a folder, in the order the system lists them.
std::vector<std::string> FolderNames(const std::filesystem::path& folder);
// The parts one after another.
std::vector<uint8_t> Joined(std::initializer_list<std::vector<uint8_t>> parts);
// The low `size` bytes of value appended to out, high byte first.
void AppendBe(std::vector<uint8_t>& out, uint64_t value, size_t size);
// Everything written to a file opened for update (std::tmpfile) so far; writing goes on at the end.
std::string TextWritten(std::FILE* file);

// A width x height RGBA PNG filled with one ARGB colour.
void WriteSolidPng(const std::string& path, int width, int height, uint32_t argb);
// A PNG from ARGB pixels.
void WritePixelsPng(const std::string& path, int width, int height,
                    const std::vector<uint32_t>& argb);
// A picture the game loads, in one ARGB colour, at its path under gameFolder: at the size its
// load cuts, or wholeWidth x wholeHeight for a picture shown whole.
void WriteSolidPicture(const std::string& gameFolder, const PictureEntry& picture, uint32_t argb,
                       int wholeWidth = 240, int wholeHeight = 60);
// Decodes a PNG written by WritePngFile-like encoders into ARGB pixels; false when unreadable.
bool ReadPng(const std::string& path, int& width, int& height, std::vector<uint32_t>& argb);

// An Ogg Vorbis file of exactly `frames` stereo sample frames at `rate`: a sine of `hz` at
// `amplitude` (0-1 of full scale), or silence when hz is 0.
void WriteSineOgg(const std::string& path, int64_t frames, double hz, double amplitude,
                  int rate = 44100, int channels = 2);

// One chart record: its time and the lanes set to 1.
struct ChartRow {
  int32_t time;
  std::vector<int> lanes;
};
// One chart record with the given lane bytes, of any value (the other lanes 0).
std::vector<uint8_t> ChartRecord(int32_t time, const std::vector<std::pair<int, uint8_t>>& laneBytes = {});
// The rows as chart records; an end record (time 0, no lanes) follows when withEnd.
std::vector<uint8_t> ChartBytes(const std::vector<ChartRow>& rows, bool withEnd = true);
void WriteChart(const std::string& path, const std::vector<ChartRow>& rows, bool withEnd = true);

// The 80 bytes of the record file for a table, as the game writes them.
std::vector<uint8_t> RecordFileBytes(const RecordTable& table);
