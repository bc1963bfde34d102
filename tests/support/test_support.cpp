#include "test_support.h"

#include <png.h>
#include <vorbis/vorbisenc.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>

#include "png_file.h"
#include "temp_folder.h"

TempDir::TempDir() : path_(MakeTempFolder().generic_string()) {}

TempDir::~TempDir() {
  std::error_code ignored;
  std::filesystem::remove_all(path_, ignored);
}

void MakeDirs(const std::string& path) { std::filesystem::create_directories(path); }

void WriteBytes(const std::string& path, const std::vector<uint8_t>& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  if (!out) throw std::runtime_error("cannot write " + path);
}

void WriteText(const std::string& path, const std::string& text) {
  WriteBytes(path, std::vector<uint8_t>(text.begin(), text.end()));
}

std::vector<uint8_t> ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

bool FileExists(const std::string& path) {
  std::error_code error;
  return std::filesystem::exists(path, error);
}

std::string TextWritten(std::FILE* file) {
  std::string text;
  const long end = std::ftell(file);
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

bool ReadPng(const std::string& path, int& width, int& height, std::vector<uint32_t>& argb) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&image, path.c_str())) return false;
  image.format = PNG_FORMAT_BGRA;  // little-endian bytes of an ARGB word
  width = static_cast<int>(image.width);
  height = static_cast<int>(image.height);
  argb.assign(static_cast<size_t>(width) * height, 0);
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
    const int chunk = static_cast<int>(std::min<int64_t>(1024, frames - done));
    if (chunk > 0) {
      float** buffer = vorbis_analysis_buffer(&dsp, chunk);
      for (int i = 0; i < chunk; ++i) {
        const double t = static_cast<double>(done + i) / rate;
        const float v = hz > 0 ? static_cast<float>(amplitude * std::sin(2 * pi * hz * t)) : 0.0f;
        for (int c = 0; c < channels; ++c) buffer[c][i] = v;
      }
      vorbis_analysis_wrote(&dsp, chunk);
      done += chunk;
    } else {
      vorbis_analysis_wrote(&dsp, 0);
    }
    while (vorbis_analysis_blockout(&dsp, &block) == 1) {
      vorbis_analysis(&block, nullptr);
      vorbis_bitrate_addblock(&block);
      ogg_packet packet;
      while (vorbis_bitrate_flushpacket(&dsp, &packet)) {
        ogg_stream_packetin(&stream, &packet);
        while (ogg_stream_pageout(&stream, &page) != 0) {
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

std::vector<uint8_t> ChartBytes(const std::vector<ChartRow>& rows, bool withEnd) {
  std::vector<uint8_t> bytes;
  auto add = [&](int32_t time, const std::vector<int>& lanes) {
    const uint32_t t = static_cast<uint32_t>(time);
    for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<uint8_t>(t >> (8 * i)));
    uint8_t flags[20] = {};
    for (int lane : lanes)
      if (lane >= 0 && lane < 20) flags[lane] = 1;
    bytes.insert(bytes.end(), flags, flags + 20);
  };
  for (const ChartRow& row : rows) add(row.time, row.lanes);
  if (withEnd) add(0, {});
  return bytes;
}

void WriteChart(const std::string& path, const std::vector<ChartRow>& rows, bool withEnd) {
  WriteBytes(path, ChartBytes(rows, withEnd));
}
