// Archives damaged where the reader trusts them: name records without their zero byte, stored
// and coded sizes that lie, LZ headers that disagree with their entry, and header fields out of
// range. Every damage leaves the archive refused or the file refused, never a read outside the
// reader's buffers (which the sanitizer build of this test checks).
#include <gtest/gtest.h>

#include <string>

#include "archive/lz_decode.h"
#include "archive_fixture.h"

namespace {

struct EntryAt {
  size_t field;  // block offset of the entry's first field
};

class DamagedArchive : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string text;
    while (text.size() < 6000) text += "up down left right w s a d " + std::to_string(text.size());
    WriteBytes(dir_.path() / "src" / "score_0.sco", text);  // codes smaller, so stored coded
    WriteBytes(dir_.path() / "src" / "SUB" / "raw.bin", "\x01\x02\x03");
  }
  std::filesystem::path out() const { return dir_.path() / "out.fds"; }

  // Packs the tree unscrambled, so that the test can edit every byte in place.
  Bytes PackPlain(int version) {
    PackOptions options;
    options.version = version;
    options.key = FallbackArchiveKey();
    Pack(dir_.path() / "src", out(), options);
    return ReadBytes(out());
  }

  // Where the entry of a path's last component sits in the table block.
  static EntryAt Find(const Bytes& file, const RawHeader& h, const char* path) {
    const std::string name = std::string(path).substr(std::string(path).rfind('/') + 1);
    EntryAt at{0};
    const Bytes block(file.begin() + static_cast<long>(h.nameTable),
                      file.begin() + static_cast<long>(h.nameTable + h.tableBlockSize));
    const size_t entrySize = h.version == 6 ? 64 : h.version >= 2 ? 44 : 40;
    for (size_t field = h.fileTable; field + entrySize <= h.directoryTable; field += entrySize) {
      const uint64_t record = ReadLe(block.data() + field, 4);
      const uint64_t units = ReadLe(block.data() + record, 2);
      if (name == reinterpret_cast<const char*>(&block[record + 4 + 4 * units])) {
        at.field = field;
        return at;
      }
    }
    ADD_FAILURE() << path << " not in the table";
    return at;
  }

  TempDir dir_;
};

// Walks the whole archive and reads every file it lists, counting the files read.
int ReadEverything(const Archive& archive) {
  int files = 0;
  std::vector<std::string> paths;
  WalkArchive(archive.get(), [&](const ArchiveListing& l) {
    if (!l.entry.directory) paths.emplace_back(l.path, l.pathLength);
    return paths.size() < 100;
  });
  for (const std::string& path : paths) {
    std::string contents;
    files += archive.Read(path, contents, 7) ? 1 : 0;
  }
  return files;
}

TEST_F(DamagedArchive, SizesAndLzHeadersThatLieRefuseTheFileOnly) {
  for (int version : {3, 6}) {
    const Bytes good = PackPlain(version);
    const RawHeader h = ReadHeader(good, FallbackArchiveKey());
    const size_t wide = version == 6 ? 8 : 4;
    const size_t sizeField = version == 6 ? 48 : 36, storedField = version == 6 ? 56 : 40;
    const size_t dataField = version == 6 ? 40 : 32;
    const EntryAt score = Find(good, h, "score_0.sco");
    const size_t entry = h.nameTable + score.field;
    const uint64_t dataSize = ReadLe(good.data() + entry + sizeField, wide);
    const uint64_t storedSize = ReadLe(good.data() + entry + storedField, wide);
    ASSERT_LT(storedSize, dataSize) << "the chart is stored coded";
    const size_t lz = h.dataStart + ReadLe(good.data() + entry + dataField, wide);
    struct Edit {
      size_t at;
      size_t size;
      uint64_t value;
    };
    struct Case {
      const char* name;
      std::vector<Edit> edits;
    };
    const uint64_t allOnes = version == 6 ? ~uint64_t{0} : 0xFFFFFFFF;
    const Case cases[] = {
        {"stored size beyond the file", {{entry + storedField, wide, good.size()}}},
        {"stored size far beyond the file", {{entry + storedField, wide, 0xFFFFFFF0}}},
        {"stored size below an LZ header", {{entry + storedField, wide, 5}}},
        {"data size far beyond what the stored bytes can decode to",
         {{entry + sizeField, wide, 0xFFFFFFF0}}},
        {"data size one short of the decoded size", {{entry + sizeField, wide, dataSize - 1}}},
        {"LZ header's decoded size above the data size", {{lz, 4, dataSize + 1}}},
        {"LZ header's decoded size below the data size", {{lz, 4, dataSize - 1}}},
        {"LZ header's coded size beyond the stored bytes", {{lz + 4, 4, storedSize + 1}}},
        {"LZ header's coded size far beyond the stored bytes", {{lz + 4, 4, 0xFFFFFFFF}}},
        {"LZ header's coded size inside its own header", {{lz + 4, 4, 4}}},
        // A refusal by the tokens must not pass for a size of all ones.
        {"data size of all ones and tokens that do not decode",
         {{entry + sizeField, wide, allOnes}, {lz + 4, 4, 4}}},
    };
    for (const Case& c : cases) {
      Bytes file = good;
      for (const Edit& edit : c.edits) PutLe(file.data() + edit.at, edit.value, edit.size);
      WriteBytes(out(), file);
      Archive archive(out());
      ASSERT_TRUE(archive.ok()) << version << " " << c.name;
      std::string contents;
      EXPECT_FALSE(archive.Read("score_0.sco", contents)) << version << " " << c.name;
      EXPECT_TRUE(archive.Read("SUB/raw.bin", contents)) << version << " " << c.name;
      EXPECT_EQ(contents, "\x01\x02\x03") << version << " " << c.name;
    }
  }
}

TEST_F(DamagedArchive, NameRecordsWithoutTheirZeroByte) {
  for (int version : {3, 6}) {
    const Bytes good = PackPlain(version);
    const RawHeader h = ReadHeader(good, FallbackArchiveKey());
    const size_t wide = version == 6 ? 8 : 4;
    // Every zero of the name table gone: folded names lose their padding, cased names their end.
    Bytes noZeros = good;
    for (size_t i = h.nameTable; i < h.nameTable + h.fileTable; ++i)
      if (noZeros[i] == 0) noZeros[i] = 'Z';
    WriteBytes(out(), noZeros);
    {
      Archive archive(out());
      ASSERT_TRUE(archive.ok()) << version;
      EXPECT_EQ(ReadEverything(archive), 0) << version;
      std::string contents;
      EXPECT_FALSE(archive.Read("score_0.sco", contents)) << version;
    }
    // A name record in the block's last bytes, its unit count reaching past the block's end.
    const EntryAt raw = Find(good, h, "SUB/raw.bin");
    for (uint64_t units : {uint64_t{0}, uint64_t{1}, uint64_t{0xFFFF}}) {
      Bytes file = good;
      const size_t blockEnd = h.nameTable + h.tableBlockSize;
      PutLe(file.data() + h.nameTable + raw.field, h.tableBlockSize - 4, wide);
      PutLe(file.data() + blockEnd - 4, units, 2);
      PutLe(file.data() + blockEnd - 2, 0x4141, 2);
      WriteBytes(out(), file);
      Archive archive(out());
      if (!archive.ok()) continue;  // the record overwrote the root's: refusing is fine too
      std::string contents;
      EXPECT_FALSE(archive.Read("SUB/raw.bin", contents)) << version << " units " << units;
      ReadEverything(archive);
    }
  }
}

TEST_F(DamagedArchive, HeaderFieldsOutOfRangeRefuseTheArchive) {
  for (int version : {3, 4, 6}) {
    const Bytes good = PackPlain(version);
    const RawHeader h = ReadHeader(good, FallbackArchiveKey());
    const size_t f = version == 6 ? 8 : 4;
    struct Case {
      const char* name;
      size_t at;
      size_t size;
      uint64_t value;
    };
    const Case cases[] = {
        {"table block beyond the file", 4, 4, good.size()},
        {"table block of 4 GB", 4, 4, 0xFFFFFFFF},
        {"table block too small for the root", 4, 4, h.directoryTable + 1},
        {"table block starting past the file", 8 + f, f, good.size() + 1},
        {"file table past the block", 8 + 2 * f, f, h.tableBlockSize + 1},
        {"directory table at the block's end", 8 + 3 * f, f, h.tableBlockSize},
        {"version 7", 2, 2, 7},
        {"no signature", 0, 2, 0x4444},
    };
    for (const Case& c : cases) {
      Bytes file = good;
      PutLe(file.data() + c.at, c.value, c.size);
      WriteBytes(out(), file);
      EXPECT_FALSE(Archive(out()).ok()) << version << " " << c.name;
    }
    // A data area that starts past the file leaves the table readable and every file refused.
    Bytes file = good;
    PutLe(file.data() + 8, good.size() + 100, f);
    WriteBytes(out(), file);
    Archive archive(out());
    ASSERT_TRUE(archive.ok()) << version;
    EXPECT_EQ(ReadEverything(archive), 0) << version;
  }
}

}  // namespace
