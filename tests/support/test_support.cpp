/*
 * Builds the files that tests work on and reads files back for comparison. The writers are
 * layered: WriteChart goes through ChartBytes to ChartRecord and ends in WriteBytes, and
 * WriteSolidPicture goes through WriteSolidPng to WritePixelsPng. TempDir and
 * ScopedWorkingDirectory undo their change when they go out of scope, so a test that moves into a
 * temporary folder declares the TempDir first, and the working directory is moved back before the
 * folder is removed.
 */
#include "test_support.h"

#include <png.h>
#include <vorbis/vorbisenc.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <random>
#include <stdexcept>
#include <system_error>
#include <thread>

#include "os/byte_order.h"
#include "core/chart_record.h"
#include "png_file.h"

namespace fs = std::filesystem;

namespace {

fs::path MakeTempFolder() {
  std::mt19937_64 random(std::random_device{}() ^
                         static_cast<uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count()));
  const fs::path base = fs::temp_directory_path();
  for (int attempt = 0; attempt < 100; ++attempt) {
    const fs::path folder = base / ("lumaroc-test-" + std::to_string(random() % 1000000000000ull));
    std::error_code error;
    // create_directory returns false without an error when the folder already exists, so a name in
    // use leads to another attempt and a returned folder is always newly made.
    if (fs::create_directory(folder, error)) return folder;
  }
  throw std::runtime_error("cannot make a temporary folder in " + base.string());
}

}  // namespace

// path_ is declared before text_ in the class and so is initialised first; text_ is derived from
// it.
TempDir::TempDir() : path_(MakeTempFolder()), text_(path_.generic_string()) {}

TempDir::~TempDir() {
  std::error_code ignored;  // a file the archive cache still holds may keep it on Windows
  fs::remove_all(path_, ignored);
}

ScopedWorkingDirectory::ScopedWorkingDirectory(const fs::path& dir) : previous_(fs::current_path()) {
  fs::current_path(dir);
}

ScopedWorkingDirectory::~ScopedWorkingDirectory() { fs::current_path(previous_); }

void MakeDirs(const fs::path& path) { fs::create_directories(path); }

void WriteBytes(const fs::path& path, const std::vector<uint8_t>& bytes) {
  WriteBytes(path, std::string(bytes.begin(), bytes.end()));
}

void WriteBytes(const fs::path& path, const std::string& bytes) {
  // A bare file name has no parent, and create_directories must not be called with an empty path.
  if (path.has_parent_path()) fs::create_directories(path.parent_path());
  // Binary mode keeps Windows from turning each "\n" into "\r\n", which would change the bytes of
  // charts and records.
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  if (!out) throw std::runtime_error("cannot write " + path.string());
}

std::vector<uint8_t> ReadBytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  // Stream buffer iterators take every byte as it is, where formatted reading would skip white
  // space.
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::string ReadText(const fs::path& path) {
  const std::vector<uint8_t> bytes = ReadBytes(path);
  return std::string(bytes.begin(), bytes.end());
}

bool FileExists(const fs::path& path) {
  std::error_code error;
  return fs::exists(path, error);
}

std::vector<std::string> FolderNames(const fs::path& folder) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename().string());
  return names;
}

std::vector<uint8_t> Joined(std::initializer_list<std::vector<uint8_t>> parts) {
  std::vector<uint8_t> all;
  for (const std::vector<uint8_t>& part : parts) all.insert(all.end(), part.begin(), part.end());
  return all;
}

void AppendBe(std::vector<uint8_t>& out, uint64_t value, size_t size) {
  // The vector grows first, since resizing may move its storage; the write then fills the new
  // tail. Value 0x0102 with size 4 appends 00 00 01 02.
  out.resize(out.size() + size);
  PutBe(out.data() + out.size() - size, value, size);
}

std::string TextWritten(std::FILE* file) {
  std::string text;
  const long end = std::ftell(file);
  // C requires a flush or a repositioning between writing and reading the same stream; rewind does
  // this, and the fseek below does it for the way back to writing.
  std::rewind(file);
  char buffer[4096];
  for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, file)) > 0;) text.append(buffer, n);
  std::fseek(file, end, SEEK_SET);
  return text;
}

void WritePixelsPng(const std::string& path, int width, int height,
                    const std::vector<uint32_t>& argb) {
  std::string error;
  if (!WritePngFile(path, width, height, argb.data(), true, error)) throw std::runtime_error(error);
}

void WriteSolidPng(const std::string& path, int width, int height, uint32_t argb) {
  WritePixelsPng(path, width, height, std::vector<uint32_t>(static_cast<size_t>(width) * height, argb));
}

void WriteSolidPicture(const std::string& gameFolder, const PictureEntry& picture, uint32_t argb,
                       int wholeWidth, int wholeHeight) {
  // A count of 0 marks a picture that is not cut into cells. Otherwise the sheet is the grid's
  // size: 4 across with cells 32 wide gives 128 pixels.
  const bool whole = picture.count == 0;
  WriteSolidPng(gameFolder + "/" + picture.path, whole ? wholeWidth : picture.across * picture.cellWidth,
                whole ? wholeHeight : picture.down * picture.cellHeight, argb);
}

bool ReadPng(const std::string& path, int& width, int& height, std::vector<uint32_t>& argb) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&image, path.c_str())) return false;
  image.format = PNG_FORMAT_BGRA;  // little-endian bytes of an ARGB word
  width = static_cast<int>(image.width);
  height = static_cast<int>(image.height);
  argb.assign(static_cast<size_t>(width) * height, 0);
  // A row stride of 0 means rows packed without gaps, which is how argb was sized. By now width
  // and height are already set, so they change even when this fails.
  if (!png_image_finish_read(&image, nullptr, argb.data(), 0, nullptr)) {
    png_image_free(&image);
    return false;
  }
  return true;
}

void WriteSineOgg(const std::string& path, int64_t frames, double hz, double amplitude, int rate,
                  int channels) {
  vorbis_info info;
  vorbis_info_init(&info);
  if (vorbis_encode_init_vbr(&info, channels, rate, 0.4f) != 0) throw std::runtime_error("vorbis init");
  vorbis_comment comment;
  vorbis_comment_init(&comment);
  vorbis_dsp_state dsp;
  vorbis_block block;
  vorbis_analysis_init(&dsp, &info);
  vorbis_block_init(&dsp, &block);
  ogg_stream_state stream;
  ogg_stream_init(&stream, 1);
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (file == nullptr) throw std::runtime_error("cannot write " + path);
  auto writePage = [&](const ogg_page& page) {
    std::fwrite(page.header, 1, static_cast<size_t>(page.header_len), file);
    std::fwrite(page.body, 1, static_cast<size_t>(page.body_len), file);
  };
  ogg_packet header, headerComment, headerCode;
  // Vorbis needs its three header packets first and in this order. The flush below forces them out
  // so that audio data starts on a page of its own.
  vorbis_analysis_headerout(&dsp, &comment, &header, &headerComment, &headerCode);
  ogg_stream_packetin(&stream, &header);
  ogg_stream_packetin(&stream, &headerComment);
  ogg_stream_packetin(&stream, &headerCode);
  ogg_page page;
  while (ogg_stream_flush(&stream, &page) != 0) writePage(page);

  const double pi = 3.14159265358979323846;
  int64_t done = 0;
  bool finished = false;
  while (!finished) {
    // 4410 frames go in as four chunks of 1024, one of 314, and then an empty one that takes the
    // else branch.
    const int chunk = static_cast<int>(std::min<int64_t>(1024, frames - done));
    if (chunk > 0) {
      float** buffer = vorbis_analysis_buffer(&dsp, chunk);
      for (int i = 0; i < chunk; ++i) {
        // Time runs on from done, so the sine keeps its phase across chunk borders.
        const double t = static_cast<double>(done + i) / rate;
        const float v = hz > 0 ? static_cast<float>(amplitude * std::sin(2 * pi * hz * t)) : 0.0f;
        for (int c = 0; c < channels; ++c) buffer[c][i] = v;
      }
      vorbis_analysis_wrote(&dsp, chunk);
      done += chunk;
    } else {
      // Writing 0 samples tells the encoder that the input is over. It then marks the last packet
      // as the end of the stream, which is what lets finished become true.
      vorbis_analysis_wrote(&dsp, 0);
    }
    while (vorbis_analysis_blockout(&dsp, &block) == 1) {
      // No packet is taken here because the bitrate manager hands them out below.
      vorbis_analysis(&block, nullptr);
      vorbis_bitrate_addblock(&block);
      ogg_packet packet;
      while (vorbis_bitrate_flushpacket(&dsp, &packet)) {
        ogg_stream_packetin(&stream, &packet);
        while (ogg_stream_pageout(&stream, &page) != 0) {
          // The page points into the stream's own buffers, so it is written before the next call
          // on the stream.
          writePage(page);
          if (ogg_page_eos(&page)) finished = true;
        }
      }
    }
  }
  ogg_stream_clear(&stream);
  vorbis_block_clear(&block);
  vorbis_dsp_clear(&dsp);
  vorbis_comment_clear(&comment);
  vorbis_info_clear(&info);
  std::fclose(file);
}

std::vector<uint8_t> ChartRecord(int32_t time, const std::vector<std::pair<int, uint8_t>>& laneBytes) {
  // Lanes not named stay 0. A lane outside the range is dropped, and when a lane is given twice
  // the later value wins.
  uint8_t lanes[kLaneCount] = {};
  for (const auto& [lane, value] : laneBytes)
    if (lane >= 0 && lane < kLaneCount) lanes[lane] = value;
  std::vector<uint8_t> bytes;
  AppendChartRecord(bytes, time, lanes);
  return bytes;
}

std::vector<uint8_t> ChartBytes(const std::vector<ChartRow>& rows, bool withEnd) {
  std::vector<uint8_t> bytes;
  for (const ChartRow& row : rows) {
    std::vector<std::pair<int, uint8_t>> set;
    for (int lane : row.lanes) set.push_back({lane, 1});
    const std::vector<uint8_t> record = ChartRecord(row.time, set);
    bytes.insert(bytes.end(), record.begin(), record.end());
  }
  if (withEnd) {
    const std::vector<uint8_t> end = ChartRecord(0);
    bytes.insert(bytes.end(), end.begin(), end.end());
  }
  return bytes;
}

void WriteChart(const std::string& path, const std::vector<ChartRow>& rows, bool withEnd) {
  WriteBytes(path, ChartBytes(rows, withEnd));
}

std::vector<uint8_t> RecordFileBytes(const RecordTable& table) {
  std::vector<uint8_t> bytes;
  // Each song takes 16 bytes: two scores, then two grades, each a 4-byte little-endian number.
  // Index 0 of both tables is not written, so five songs give 80 bytes.
  for (int s = 0; s < kSongCount; ++s)
    for (int32_t value : {table.bestScore[s][1], table.bestScore[s][2], table.bestGrade[s][1],
                          table.bestGrade[s][2]})
      AppendLe(bytes, static_cast<uint32_t>(value), 4);
  return bytes;
}

bool WaitUntil(const std::function<bool()>& done) {
  // The steady clock keeps the limit right when the system's time is changed.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (std::chrono::steady_clock::now() < deadline) {
    if (done()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  // One last look, in case done() came true during the final sleep. It is called many times on the
  // waiting thread, so it should be quick and free of side effects.
  return done();
}
