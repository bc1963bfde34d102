// The archive's LZ coding against zlib and LZ4 on one corpus in one run: decoding speed of
// DecodeLz against inflate and LZ4_decompress_safe, and lumaroc-pack's coded size against
// zlib -9 and LZ4HC at its highest level. Corpus: files every Debian machine has, and the
// game's content when a folder is given and exists.
#include <lz4.h>
#include <lz4hc.h>
#include <zlib.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "archive/lz_decode.h"
#include "input_file.h"
#include "lz_encode.h"

namespace fs = std::filesystem;
using Bytes = std::vector<uint8_t>;

namespace {

struct Sample {
  std::string name;
  Bytes raw, ours, zlib, lz4;
};

std::vector<fs::path> CorpusFiles(int argc, char** argv) {
  std::vector<fs::path> files;
  auto addTree = [&](const fs::path& dir) {
    std::error_code ec;
    if (!fs::is_directory(dir, ec)) return;
    for (auto it = fs::recursive_directory_iterator(dir, ec); !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
      if (it->is_regular_file(ec) && it->file_size(ec) > 0) files.push_back(it->path());
    }
  };
  addTree("/usr/share/common-licenses");
  addTree("/usr/share/dict");
  for (const char* f : {"/usr/bin/bash", "/usr/share/perl/5.36/unicore/UCD.pl"}) {
    std::error_code ec;
    if (fs::is_regular_file(f, ec)) files.push_back(f);
  }
  for (int i = 1; i < argc; ++i) addTree(argv[i]);
  return files;
}

// Seconds of one pass of decode over every sample, timed over at least a tenth of a second of
// passes. The output buffer is sized once for the largest sample: growing it between samples
// would zero-fill bytes inside the timing and add the same cost to every decoder.
template <typename Decode>
double SecondsPerPass(const std::vector<Sample>& samples, Decode decode) {
  using Clock = std::chrono::steady_clock;
  size_t largest = 0;
  for (const Sample& s : samples) largest = std::max(largest, s.raw.size());
  Bytes out(largest + 1);
  int passes = 0;
  const auto start = Clock::now();
  double elapsed = 0;
  do {
    for (const Sample& s : samples) {
      if (!decode(s, out)) {
        std::fprintf(stderr, "lz_bench: %s did not decode\n", s.name.c_str());
        std::exit(1);
      }
    }
    ++passes;
    elapsed = std::chrono::duration<double>(Clock::now() - start).count();
  } while (elapsed < 0.1);
  return elapsed / passes;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<Sample> samples;
  size_t raw = 0, ours = 0, zlib = 0, lz4 = 0;
  for (const fs::path& path : CorpusFiles(argc, argv)) {
    Sample s;
    s.name = path.string();
    std::string bytes, error;
    if (!ReadInputFile(path, &bytes, &error)) continue;
    s.raw.assign(bytes.begin(), bytes.end());
    if (s.raw.empty() || s.raw.size() > (64u << 20)) continue;
    s.ours = EncodeLz(s.raw.data(), s.raw.size());
    uLongf zlibSize = compressBound(s.raw.size());
    s.zlib.resize(zlibSize);
    compress2(s.zlib.data(), &zlibSize, s.raw.data(), s.raw.size(), 9);
    s.zlib.resize(zlibSize);
    s.lz4.resize(static_cast<size_t>(LZ4_compressBound(static_cast<int>(s.raw.size()))));
    const int lz4Size = LZ4_compress_HC(reinterpret_cast<const char*>(s.raw.data()),
                                        reinterpret_cast<char*>(s.lz4.data()), static_cast<int>(s.raw.size()),
                                        static_cast<int>(s.lz4.size()), LZ4HC_CLEVEL_MAX);
    s.lz4.resize(static_cast<size_t>(lz4Size));
    raw += s.raw.size();
    ours += s.ours.size();
    zlib += s.zlib.size();
    lz4 += s.lz4.size();
    samples.push_back(std::move(s));
  }
  std::printf("corpus: %zu files, %zu bytes\n", samples.size(), raw);

  const auto decodeOurs = [](const Sample& s, Bytes& out) {
    return DecodeLz(s.ours.data(), s.ours.size(), out.data(), s.raw.size()) == static_cast<int64_t>(s.raw.size());
  };
  const auto inflateZlib = [](const Sample& s, Bytes& out) {
    uLongf size = s.raw.size();
    return uncompress(out.data(), &size, s.zlib.data(), s.zlib.size()) == Z_OK && size == s.raw.size();
  };
  const auto decodeLz4 = [](const Sample& s, Bytes& out) {
    return LZ4_decompress_safe(reinterpret_cast<const char*>(s.lz4.data()), reinterpret_cast<char*>(out.data()),
                               static_cast<int>(s.lz4.size()), static_cast<int>(s.raw.size())) ==
           static_cast<int>(s.raw.size());
  };
  // An archive opening a coded file proves its size from the tokens before it decodes them.
  const auto measureOurs = [](const Sample& s, Bytes&) {
    return MeasureLz(s.ours.data(), s.ours.size()) == static_cast<int64_t>(s.raw.size());
  };
  // The decoders take turns, and each keeps its best round: a round the machine slowed down
  // then counts against none of them.
  double oursTime = 1e9, zlibTime = 1e9, lz4Time = 1e9, measureTime = 1e9;
  for (int round = 0; round < 7; ++round) {
    oursTime = std::min(oursTime, SecondsPerPass(samples, decodeOurs));
    zlibTime = std::min(zlibTime, SecondsPerPass(samples, inflateZlib));
    lz4Time = std::min(lz4Time, SecondsPerPass(samples, decodeLz4));
    measureTime = std::min(measureTime, SecondsPerPass(samples, measureOurs));
  }
  const double mb = static_cast<double>(raw) / 1e6;
  std::printf("BENCH\tDecodeLz decoding\t%.0f\tMB/s\tinflate %.0f MB/s, LZ4 %.0f MB/s\n", mb / oursTime,
              mb / zlibTime, mb / lz4Time);
  std::printf("BENCH\tDecodeLz speed / inflate\t%.2f\tx\taim at least 3\n", zlibTime / oursTime);
  std::printf("BENCH\tDecodeLz speed / LZ4 decoding\t%.2f\tx\taim at least 0.8\n", lz4Time / oursTime);
  std::printf("BENCH\tMeasureLz, the size check before an archive decodes\t%.0f\tMB/s\t\n", mb / measureTime);
  std::printf("BENCH\tarchive decoding with its size check / DecodeLz alone\t%.2f\tx\t\n",
              (measureTime + oursTime) / oursTime);
  std::printf("BENCH\tlumaroc-pack coded size / LZ4HC max\t%.3f\tx\taim at most 0.9 (LZ4HC %zu, ours %zu bytes)\n",
              static_cast<double>(ours) / lz4, lz4, ours);
  std::printf("BENCH\tlumaroc-pack coded size / zlib -9\t%.3f\tx\tpeer (zlib %zu bytes of %zu)\n",
              static_cast<double>(ours) / zlib, zlib, raw);
  return 0;
}
