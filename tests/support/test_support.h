// Small fixtures the tests make for themselves: a temporary folder, files, PNGs, Ogg files and
// charts.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

// A fresh folder in the temporary folder, removed with everything in it when the object goes.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::string& path() const { return path_; }
  std::string operator/(const std::string& name) const { return path_ + "/" + name; }

 private:
  std::string path_;
};

void MakeDirs(const std::string& path);  // like mkdir -p
void WriteBytes(const std::string& path, const std::vector<uint8_t>& bytes);
void WriteText(const std::string& path, const std::string& text);
std::vector<uint8_t> ReadBytes(const std::string& path);  // empty when missing
bool FileExists(const std::string& path);
// Everything written to a file opened for update (std::tmpfile) so far; writing goes on at the end.
std::string TextWritten(std::FILE* file);

// A width x height RGBA PNG filled with one ARGB colour.
void WriteSolidPng(const std::string& path, int width, int height, uint32_t argb);
// A PNG from ARGB pixels.
void WritePixelsPng(const std::string& path, int width, int height,
                    const std::vector<uint32_t>& argb);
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
// The rows as 24-byte records; an end record (time 0, no lanes) follows when withEnd.
std::vector<uint8_t> ChartBytes(const std::vector<ChartRow>& rows, bool withEnd = true);
void WriteChart(const std::string& path, const std::vector<ChartRow>& rows, bool withEnd = true);
