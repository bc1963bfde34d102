// Damaged files that announce far more than their bytes hold: an archive entry of a megabyte
// whose size claims two gigabytes, Ogg files of four seconds whose last page claims ten minutes,
// and small PNGs whose chunks or header claim gigabytes. Opening them must cost about what their
// bytes make, not what they announce. Each load runs in a child process of its own and is
// measured by the child's peak resident memory and peak virtual size (what it reserved, touched
// or not) against a child that loads the same file intact.
// This program holds no other test, so that nothing else has grown its heap before the children
// are forked from it.
#include <gtest/gtest.h>
#include <ogg/ogg.h>
#include <zlib.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "archive/archive_key.h"
#include "archive/archive_reader.h"
#include "archive/lz_decode.h"
#include "lumaroc-pack/archive_writer.h"
#include "platform/headless_host.h"
#include "platform/kit.h"
#include "platform/kit_internal.h"
#include "platform/png_decode.h"
#include "test_support.h"

namespace {

constexpr long kAllowedGrowthKib = 16 * 1024;

// A child's peaks in KiB; -1 when the child did not end normally with its work's success.
struct Peaks {
  long resident = -1;
  long reserved = -1;  // the peak virtual size
};

long VmPeakKib() {
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);)
    if (line.rfind("VmPeak:", 0) == 0) return std::stol(line.substr(7));
  return -1;
}

// Runs work in a child process: the kernel's account of its peak resident memory, and the peak
// virtual size it reads itself before it ends.
Peaks ChildPeaks(const std::function<bool()>& work) {
  int channel[2];
  if (pipe(channel) != 0) return {};
  std::fflush(nullptr);
  const pid_t child = fork();
  if (child < 0) return {};
  if (child == 0) {
    close(channel[0]);
    const bool done = work();
    const long reserved = VmPeakKib();
    _exit(done && write(channel[1], &reserved, sizeof reserved) == sizeof reserved ? 0 : 1);
  }
  close(channel[1]);
  Peaks peaks;
  long reserved = -1;
  const bool heard = read(channel[0], &reserved, sizeof reserved) == sizeof reserved;
  close(channel[0]);
  int status = 0;
  rusage usage{};
  if (wait4(child, &status, 0, &usage) != child || !WIFEXITED(status) ||
      WEXITSTATUS(status) != 0 || !heard) {
    return peaks;
  }
  peaks.resident = usage.ru_maxrss;
  peaks.reserved = reserved;
  return peaks;
}

// The damaged load's peaks against the intact one's.
void ExpectInStep(const char* what, const Peaks& damaged, const Peaks& intact) {
  ASSERT_GT(intact.resident, 0) << what << ": the intact load failed";
  ASSERT_GT(damaged.resident, 0) << what << ": the damaged load failed or did not refuse";
  std::printf("memory: %s: resident %ld KiB (intact %ld), reserved %ld KiB (intact %ld)\n", what,
              damaged.resident, intact.resident, damaged.reserved, intact.reserved);
  EXPECT_LT(damaged.resident - intact.resident, kAllowedGrowthKib) << what << ": resident";
  EXPECT_LT(damaged.reserved - intact.reserved, kAllowedGrowthKib) << what << ": reserved";
}

uint64_t Le(const std::vector<uint8_t>& b, size_t at, size_t size) {
  uint64_t v = 0;
  for (size_t i = 0; i < size; ++i) v |= uint64_t{b[at + i]} << (8 * i);
  return v;
}

void PutLe(std::vector<uint8_t>& b, size_t at, uint64_t v, size_t size) {
  for (size_t i = 0; i < size; ++i) b[at + i] = static_cast<uint8_t>(v >> (8 * i));
}

// ---- the archive ----

// A coded block of about a megabyte: one literal, then matches of the longest length one byte
// back, so that every token is valid and the block makes two gigabytes; then `tail`.
std::vector<uint8_t> LongRunBlock(uint32_t decodedSize, const std::vector<uint8_t>& tail) {
  constexpr uint8_t kEscape = 0xFF;
  constexpr size_t kMatches = 262144;
  std::vector<uint8_t> block(kLzHeaderSize);
  block[8] = kEscape;
  block.push_back('a');
  for (size_t i = 0; i < kMatches; ++i) {
    // Code 0xFC: length bits 31 with a length byte (x = 0xFF), a one-byte distance field of 0.
    block.insert(block.end(), {kEscape, 0xFC, 0xFF, 0x00});
  }
  block.insert(block.end(), tail.begin(), tail.end());
  PutLe(block, 0, decodedSize, 4);
  PutLe(block, 4, block.size(), 4);
  return block;
}
constexpr uint64_t kLongRunBytes = 1 + 262144ull * 8195;

// An unscrambled version 6 archive holding one coded file; damaged, its entry's stored bytes are
// replaced by the given block, appended to the file.
std::string WriteArchive(const TempDir& dir, const std::string& name,
                         const std::vector<uint8_t>* damage) {
  const std::string source = dir / ("src-" + name);
  MakeDirs(source);
  std::string text;
  while (text.size() < 20000) text += "up down left right " + std::to_string(text.size());
  WriteBytes(source + "/big.bin", text);
  PackOptions options;
  options.key = FallbackArchiveKey();
  const std::string path = dir / name;
  std::string error;
  if (!PackFolder(source, path, options, error)) {
    ADD_FAILURE() << error;
    return path;
  }
  if (damage == nullptr) return path;
  std::vector<uint8_t> file = ReadBytes(path);
  // The root's one entry: header fields, then the root's record, then the entry.
  const uint64_t dataStart = Le(file, 8, 8), block = Le(file, 16, 8);
  const uint64_t fileTable = Le(file, 24, 8), directoryTable = Le(file, 32, 8);
  const uint64_t entry = block + fileTable + Le(file, block + directoryTable + 24, 8);
  EXPECT_EQ(Le(file, block + directoryTable + 16, 8), 1u) << "one entry in the root";
  PutLe(file, entry + 40, file.size() - dataStart, 8);  // DataOffset
  PutLe(file, entry + 48, Le(*damage, 0, 4), 8);        // DataSize, as the block claims
  PutLe(file, entry + 56, damage->size(), 8);           // StoredSize
  file.insert(file.end(), damage->begin(), damage->end());
  WriteBytes(path, file);
  return path;
}

bool OpenAndRead(const std::string& path, bool expectOpen) {
  ArchiveState* archive = OpenArchive(std::u16string(path.begin(), path.end()).c_str());
  if (archive == nullptr) return false;
  ArchiveFile* file = OpenArchiveFile(archive, "big.bin", 7);
  const bool asExpected = (file != nullptr) == expectOpen;
  char buffer[4096];
  if (file != nullptr) {
    while (ReadArchiveFile(file, buffer, sizeof buffer) > 0) {}
    CloseArchiveFile(file);
  }
  CloseArchive(archive);
  return asExpected;
}

TEST(MemoryBound, AnArchiveEntryThatClaimsGigabytesCostsNoMoreThanItsBytes) {
  TempDir dir;
  const std::string intact = WriteArchive(dir, "intact.fds", nullptr);
  const struct {
    const char* name;
    std::vector<uint8_t> block;
  } cases[] = {
      {"tokens that make one byte less than the claim",
       LongRunBlock(static_cast<uint32_t>(kLongRunBytes + 1), {})},
      {"a last match that runs past the claimed size",
       LongRunBlock(static_cast<uint32_t>(kLongRunBytes + 4), {0xFF, 0xFC, 0xFF, 0x00})},
      {"a token cut short at the end",
       LongRunBlock(static_cast<uint32_t>(kLongRunBytes + 8), {0xFF})},
  };
  for (const auto& c : cases) {
    ASSERT_LT(c.block.size(), 1100000u);
    const std::string damaged = WriteArchive(dir, "damaged.fds", &c.block);
    // Both children start from the test's memory as it is now.
    const Peaks baseline = ChildPeaks([&] { return OpenAndRead(intact, true); });
    ExpectInStep(c.name, ChildPeaks([&] { return OpenAndRead(damaged, false); }), baseline);
  }
}

// ---- Ogg Vorbis ----

// Sets the end position (granule) of the file's last page, which is what the file announces as
// its length, and seals the page again.
void AnnounceFrames(std::vector<uint8_t>& file, int64_t frames) {
  size_t last = 0;
  for (size_t at = 0; at + 27 <= file.size();) {
    ASSERT_EQ(std::string(reinterpret_cast<const char*>(&file[at]), 4), "OggS");
    const size_t segments = file[at + 26];
    size_t body = 0;
    for (size_t i = 0; i < segments; ++i) body += file[at + 27 + i];
    last = at;
    at += 27 + segments + body;
  }
  PutLe(file, last + 6, static_cast<uint64_t>(frames), 8);
  ogg_page page{};
  page.header = file.data() + last;
  page.header_len = 27 + file[last + 26];
  page.body = page.header + page.header_len;
  page.body_len = static_cast<long>(file.size() - last) - page.header_len;
  ogg_page_checksum_set(&page);
}

bool LoadAndDecode(const std::string& path) {
  UseHeadlessHost();
  if (InitPlatform() != 0) return false;
  const int sound = LoadSound(path.c_str(), 1, -1);
  if (sound < 0) return false;
  // A long sound finishes decoding on its own thread: wait for it, as the mixer would.
  for (int i = 0; i < 3000 && !SoundDecoded(sound); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  const bool decoded = SoundDecoded(sound);
  ReleaseSound(sound);
  EndPlatform();
  return decoded;
}

TEST(MemoryBound, AnOggThatClaimsTenMinutesCostsNoMoreThanItsSamples) {
  TempDir dir;
  MakeDirs(dir / "load");
  const struct {
    const char* name;
    int rate, channels;
  } cases[] = {
      {"stereo at the mixer's rate, decoded piece by piece", 44100, 2},
      {"mono at another rate, decoded whole", 22050, 1},
  };
  for (const auto& c : cases) {
    const std::string intact = dir / "intact.ogg", damaged = dir / "damaged.ogg";
    WriteSineOgg(intact, c.rate * 4, 441.0, 0.5, c.rate, c.channels);
    std::vector<uint8_t> bytes = ReadBytes(intact);
    ASSERT_LT(bytes.size(), 20000u) << "a tiny file";
    AnnounceFrames(bytes, int64_t{600} * c.rate - 4096);
    WriteBytes(damaged, bytes);
    ExpectInStep(c.name, ChildPeaks([&] { return LoadAndDecode(damaged); }),
                 ChildPeaks([&] { return LoadAndDecode(intact); }));
  }
}

// ---- PNG ----

// A chunk with its length and CRC.
std::vector<uint8_t> Chunk(const char* type, const std::vector<uint8_t>& data) {
  std::vector<uint8_t> chunk(8);
  for (int i = 0; i < 4; ++i) chunk[i] = static_cast<uint8_t>(data.size() >> (24 - 8 * i));
  std::copy(type, type + 4, chunk.begin() + 4);
  chunk.insert(chunk.end(), data.begin(), data.end());
  const uLong crc = crc32(0, chunk.data() + 4, static_cast<uInt>(chunk.size() - 4));
  for (int i = 0; i < 4; ++i) chunk.push_back(static_cast<uint8_t>(crc >> (24 - 8 * i)));
  return chunk;
}

// A chunk whose length claims about two gigabytes, followed by a few bytes only.
std::vector<uint8_t> HugeChunk(const char* type) {
  std::vector<uint8_t> chunk = {0x74, 0x00, 0x00, 0x00, 0, 0, 0, 0, '1', 0, '2', 0, '3'};
  for (int i = 0; i < 4; ++i) chunk[4 + i] = static_cast<uint8_t>(type[i]);
  return chunk;
}

bool DecodesTo(const std::vector<uint8_t>& bytes, bool expected) {
  Picture picture;
  return DecodePng(bytes.data(), bytes.size(), picture) == expected;
}

TEST(MemoryBound, APngThatClaimsGigabytesCostsNoMoreThanItsBytes) {
  TempDir dir;
  WriteSolidPng(dir / "intact.png", 16, 16, 0xFF336699);
  const std::vector<uint8_t> intact = ReadBytes(dir / "intact.png");
  constexpr size_t kAfterHeader = 8 + 25;  // the signature and the IHDR chunk
  auto inserted = [&](size_t at, const std::vector<uint8_t>& chunk) {
    std::vector<uint8_t> bytes = intact;
    bytes.insert(bytes.begin() + static_cast<long>(at), chunk.begin(), chunk.end());
    return bytes;
  };
  // The header of a picture of 4096 x 4096 pixels, whose rows a file this small cannot hold.
  std::vector<uint8_t> header(intact.begin() + 16, intact.begin() + 29);
  header[2] = 0x10, header[3] = 0x00, header[6] = 0x10, header[7] = 0x00;
  std::vector<uint8_t> widened(intact.begin(), intact.begin() + 8);
  const std::vector<uint8_t> ihdr = Chunk("IHDR", header);
  widened.insert(widened.end(), ihdr.begin(), ihdr.end());
  widened.insert(widened.end(), intact.begin() + kAfterHeader, intact.end());
  std::vector<uint8_t> cutAfterHugeHeader(intact.begin(), intact.begin() + kAfterHeader);
  const std::vector<uint8_t> huge = HugeChunk("iTXt");
  cutAfterHugeHeader.insert(cutAfterHugeHeader.end(), huge.begin(), huge.begin() + 8);
  const struct {
    const char* name;
    std::vector<uint8_t> bytes;
    bool decodes;
  } cases[] = {
      {"a chunk before the picture's data that claims two gigabytes",
       inserted(kAfterHeader, HugeChunk("sCAL")), false},
      {"such a chunk's length and type as the file's last bytes", cutAfterHugeHeader, false},
      // The picture is whole before the damage, and nothing past its data is read.
      {"a chunk after the picture's data that claims two gigabytes",
       inserted(intact.size() - 12, HugeChunk("tEXt")), true},
      {"a header that claims 4096 x 4096 pixels", widened, false},
  };
  for (const auto& c : cases) {
    ExpectInStep(c.name, ChildPeaks([&] { return DecodesTo(c.bytes, c.decodes); }),
                 ChildPeaks([&] { return DecodesTo(intact, true); }));
  }
}

}  // namespace
