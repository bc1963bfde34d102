// Archives made in the test: a folder tree packed with lumaroc-pack's writer, and access to an
// archive's bytes with its scrambling undone, for checks on the layout and for damaging it.
#pragma once

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "archive/archive_key.h"
#include "archive/archive_reader.h"
#include "lumaroc-pack/archive_writer.h"
#include "os/byte_order.h"
#include "test_support.h"

using Bytes = std::vector<uint8_t>;

inline void Pack(const std::filesystem::path& dir, const std::filesystem::path& out,
                 PackOptions options = {}) {
  std::string error;
  ASSERT_TRUE(PackFolder(dir.string(), out.string(), options, error)) << error;
}

// An LZ block: its header (decoded size, encoded size off by encodedSizeDelta, escape byte),
// then the tokens.
inline Bytes LzBlock(uint32_t decodedSize, uint8_t escape, const Bytes& tokens, int encodedSizeDelta = 0) {
  Bytes block(9);
  PutLe(block.data(), decodedSize, 4);
  PutLe(block.data() + 4, static_cast<uint32_t>(9 + tokens.size() + encodedSizeDelta), 4);
  block[8] = escape;
  block.insert(block.end(), tokens.begin(), tokens.end());
  return block;
}

// An archive's header fields, read with the key undone.
struct RawHeader {
  int version;
  uint64_t tableBlockSize, dataStart, nameTable, fileTable, directoryTable;
  size_t headerSize;
};

inline RawHeader ReadHeader(Bytes file, const ArchiveKey& key) {
  ScrambleXor(file.data(), 48, 0, key);
  RawHeader h{};
  h.version = static_cast<int>(ReadLe(file.data() + 2, 2));
  h.tableBlockSize = ReadLe(file.data() + 4, 4);
  const size_t f = h.version == 6 ? 8 : 4;
  h.dataStart = ReadLe(file.data() + 8, f);
  h.nameTable = ReadLe(file.data() + 8 + f, f);
  h.fileTable = ReadLe(file.data() + 8 + 2 * f, f);
  h.directoryTable = ReadLe(file.data() + 8 + 3 * f, f);
  h.headerSize = h.version == 6 ? 48 : h.version >= 4 ? 28 : 24;
  return h;
}

// The table block with the key undone.
inline Bytes ReadBlock(const Bytes& file, const RawHeader& h, const ArchiveKey& key) {
  Bytes block(file.begin() + static_cast<long>(h.nameTable),
              file.begin() + static_cast<long>(h.nameTable + h.tableBlockSize));
  ScrambleXor(block.data(), block.size(), h.version >= 5 ? 0 : h.nameTable, key);
  return block;
}

// Puts a changed table block back under the key.
inline void WriteBlock(Bytes& file, const RawHeader& h, Bytes block, const ArchiveKey& key) {
  ScrambleXor(block.data(), block.size(), h.version >= 5 ? 0 : h.nameTable, key);
  std::copy(block.begin(), block.end(), file.begin() + static_cast<long>(h.nameTable));
}

// Owns an archive opened through the reader.
class Archive {
 public:
  explicit Archive(const std::filesystem::path& path, const ArchiveKey* key = nullptr)
      : state_(OpenArchive(Utf16(path.string()).c_str(), key)) {}
  ~Archive() { CloseArchive(state_); }
  ArchiveState* get() const { return state_; }
  bool ok() const { return state_ != nullptr; }

  // The file's contents, read in pieces of the given size; false when it does not open.
  bool Read(const std::string& path, std::string& contents, uint32_t piece = 4096) const {
    ArchiveFile* f = OpenArchiveFile(state_, path.data(), path.size());
    if (f == nullptr) return false;
    contents.clear();
    std::vector<char> buffer(piece);
    while (uint32_t n = ReadArchiveFile(f, buffer.data(), piece)) contents.append(buffer.data(), n);
    CloseArchiveFile(f);
    return true;
  }
  bool Has(const std::string& path) const {
    ArchiveEntry e;
    return FindArchiveEntry(state_, path.data(), path.size(), e);
  }

 private:
  ArchiveState* state_;
};
