// Reading archives of every version: layouts, keys, names, folders, file reads and damage.
#include <gtest/gtest.h>

#include <string>

#include "archive/code_page.h"
#include "archive_fixture.h"
#include "os/utf.h"

namespace {

// Packs one small tree, opens the result through the Archive wrapper and holds the reader to the
// layout, lookup, read and seek rules of the format. Tests that inspect or damage raw bytes undo
// the key with ReadHeader, ReadBlock or ScrambleXor, and put the key back before the file is
// opened again. The header's file and directory table offsets count from the start of the table
// block, which begins with the name table. Hard-coded entry positions rest on the sorted order of
// the root: NOPE, SUB, big.txt, empty.bin, score_0.sco.
std::string Text(size_t n) {
  std::string s;
  while (s.size() < n) s += "row " + std::to_string(s.size() % 1000) + " up down left right\n";
  s.resize(n);
  return s;
}

class ArchiveReaderTest : public ::testing::Test {
 protected:
  // Entry counts and positions below depend on this tree, five entries at the root and one in SUB;
  // another file here would shift them.
  void SetUp() override {
    WriteBytes(src() / "score_0.sco", "chart zero");
    WriteBytes(src() / "big.txt", Text(20000));
    WriteBytes(src() / "empty.bin", "");
    WriteBytes(src() / "SUB" / "FILE.txt", "in sub");
    WriteBytes(src() / "NOPE", "a file named like a folder");
  }
  std::filesystem::path src() const { return dir_.path() / "src"; }
  std::filesystem::path out() const { return dir_.path() / "out.fds"; }
  TempDir dir_;
};

TEST_F(ArchiveReaderTest, EveryVersionLaysOutEntriesAndCompressesAsItShould) {
  const ArchiveKey key = BuiltInArchiveKey();
  // Bytes per file entry, indexed by version: the stored size adds 4 bytes from version 2, and
  // version 6 has 8-byte offsets and sizes.
  const size_t entrySize[7] = {40, 40, 44, 44, 44, 44, 64};
  for (int version = 0; version <= 6; ++version) {
    PackOptions options;
    options.version = version;
    Pack(src(), out(), options);
    const Bytes file = ReadBytes(out());
    const RawHeader h = ReadHeader(file, key);
    EXPECT_EQ(h.version, version);
    // Six entries (five at the root, one in SUB) lie between the file and directory tables.
    EXPECT_EQ((h.directoryTable - h.fileTable) / 6, entrySize[version]) << version;
    EXPECT_EQ((h.directoryTable - h.fileTable) % 6, 0u) << version;

    Archive archive(out());
    ASSERT_TRUE(archive.ok()) << version;
    EXPECT_EQ(ArchiveVersion(archive.get()), version);
    ArchiveEntry big;
    ASSERT_TRUE(FindArchiveEntry(archive.get(), "big.txt", 7, big));
    EXPECT_EQ(big.compressed, version >= 2) << version;
    std::string contents;
    // 777 does not divide 20000, so the text arrives as 25 full pieces and a last one of 575
    // bytes.
    ASSERT_TRUE(archive.Read("big.txt", contents, 777)) << version;
    EXPECT_EQ(contents, Text(20000)) << version;
    ASSERT_TRUE(archive.Read("SUB/FILE.txt", contents)) << version;
    EXPECT_EQ(contents, "in sub");
  }
}

TEST_F(ArchiveReaderTest, StoredSizeAllOnesReadsUncompressed) {
  const ArchiveKey key = BuiltInArchiveKey();
  for (int version = 2; version <= 6; ++version) {
    PackOptions options;
    options.version = version;
    options.compress = false;
    Pack(src(), out(), options);
    const Bytes file = ReadBytes(out());
    const RawHeader h = ReadHeader(file, key);
    const Bytes block = ReadBlock(file, h, key);
    const size_t wide = version == 6;
    // The first entry at the root is big.txt (names sort in byte order: NOPE, SUB, big...).
    Archive archive(out());
    ArchiveEntry e;
    ASSERT_TRUE(FindArchiveEntry(archive.get(), "big.txt", 7, e));
    EXPECT_FALSE(e.compressed);
    bool sawAllOnes = false;
    // Steps through the entries and reads the last field of each: 4 bytes at 40 of 44, or 8 bytes
    // at 56 of 64. All ones there marks a file stored uncompressed; one such entry satisfies the
    // check.
    for (size_t at = h.fileTable; at < h.directoryTable; at += wide ? 64 : 44) {
      const uint64_t stored = wide ? ReadLe(block.data() + at + 56, 8) : ReadLe(block.data() + at + 40, 4);
      sawAllOnes = sawAllOnes || stored == (wide ? ~uint64_t{0} : 0xFFFFFFFFu);
    }
    EXPECT_TRUE(sawAllOnes) << version;
    std::string contents;
    ASSERT_TRUE(archive.Read("big.txt", contents, 1000));
    EXPECT_EQ(contents, Text(20000));
  }
}

TEST_F(ArchiveReaderTest, StoredBytesUseTheKeyPositionOfTheirVersion) {
  const ArchiveKey key = BuiltInArchiveKey();
  for (int version : {4, 5, 6}) {
    PackOptions options;
    options.version = version;
    options.compress = false;
    Pack(src(), out(), options);
    const Bytes file = ReadBytes(out());
    const RawHeader h = ReadHeader(file, key);
    Archive archive(out());
    ArchiveEntry e;
    ASSERT_TRUE(FindArchiveEntry(archive.get(), "score_0.sco", 11, e));
    const uint64_t at = h.dataStart + e.dataOffset + 5;
    // From version 5 the key position starts at the file's size instead of its place in the
    // archive. With the 10 bytes of "chart zero", byte 5 uses 15 % 12, key byte 3, wherever the
    // data lies; version 4 uses the absolute position.
    const uint64_t keyPosition = version >= 5 ? e.dataSize + 5 : at;
    EXPECT_EQ(file[at] ^ key.bytes[keyPosition % 12], "chart zero"[5]) << version;

    ArchiveFile* f = OpenArchiveFile(archive.get(), "score_0.sco", 11);
    ASSERT_NE(f, nullptr);
    // Starting in the middle makes the reader work out the key position for the offset, not just
    // for the file's first byte.
    SeekArchiveFile(f, 5, 0);
    char c = 0;
    EXPECT_EQ(ReadArchiveFile(f, &c, 1), 1u);
    EXPECT_EQ(c, "chart zero"[5]) << version;
    CloseArchiveFile(f);
  }
}

TEST_F(ArchiveReaderTest, KeysSignatureAndVersionDecideWhetherAnArchiveOpens) {
  PackOptions plain;
  plain.key = FallbackArchiveKey();
  Pack(src(), out(), plain);
  {
    // The inner scope closes this archive before Pack writes the same path again.
    Archive archive(out());
    ASSERT_TRUE(archive.ok()) << "an unscrambled archive opens through the fallback key";
    std::string contents;
    ASSERT_TRUE(archive.Read("big.txt", contents));
    EXPECT_EQ(contents, Text(20000));
  }
  PackOptions other;
  other.key = ArchiveKey{{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}};
  Pack(src(), out(), other);
  EXPECT_FALSE(Archive(out()).ok()) << "another key's archive does not open";
  EXPECT_TRUE(Archive(out(), &other.key).ok());

  const ArchiveKey key = BuiltInArchiveKey();
  for (int version : {7, 8, 0xFFFF}) {
    Pack(src(), out());
    Bytes file = ReadBytes(out());
    // The first 4 bytes hold the signature and, from byte 2, the version. Undoing the key,
    // changing the version and applying the key again keeps the signature intact, so the refusal
    // comes from the version.
    ScrambleXor(file.data(), 4, 0, key);
    PutLe(file.data() + 2, static_cast<uint64_t>(version), 2);
    ScrambleXor(file.data(), 4, 0, key);
    WriteBytes(out(), file);
    EXPECT_FALSE(Archive(out()).ok()) << "version " << version;
  }
  WriteBytes(out(), Bytes{'D', 'X', 6, 0});
  EXPECT_FALSE(Archive(out()).ok()) << "a plain signature is not a scrambled one and the header is short";
  EXPECT_FALSE(Archive(dir_.path() / "missing.fds").ok());
}

TEST_F(ArchiveReaderTest, LookupIsBlindToTheCaseOfAToZOnly) {
  WriteBytes(src() / Utf8Path("ａｂ.txt"), "full width");
  WriteBytes(src() / Utf8Path("é.txt"), "accent");
  Pack(src(), out());
  Archive archive(out());
  ASSERT_TRUE(archive.ok());
  struct Case {
    std::string path;
    bool found;
  };
  // An empty name between separators leads back to the root, which is why SUB//score_0.sco finds a
  // root file. Dots are not resolved inside an archive, a folder is not a match, and letters
  // outside A to Z, full-width ones included, must match exactly.
  const Case cases[] = {
      {"score_0.sco", true},  {"SCORE_0.SCO", true},   {"Score_0.Sco", true},
      {"ａｂ.txt", true},     {"ＡＢ.txt", false},     {"é.txt", true},
      {"É.txt", false},       {"SUB/FILE.txt", true},  {"sub\\file.TXT", true},
      {"/SUB/FILE.txt", true}, {"SUB//score_0.sco", true}, {"SUB/FILE.txt/", true},
      {"SUB", false},         {"SUB/", false},         {"NOPE/FILE.txt", false},
      {"NOPE", true},         {".", false},            {"..", false},
      {"/", false},           {"\\", false},           {"SUB/../score_0.sco", false},
      {"", false},            {std::string(2000, 'A'), false},
  };
  for (const Case& c : cases) EXPECT_EQ(archive.Has(c.path), c.found) << c.path;
}

TEST_F(ArchiveReaderTest, NamesInEveryCodePage) {
  struct Case {
    int codePage;
    const char* name;  // UTF-8
  };
  const Case cases[] = {
      {932, "表"},  // 95 5C: the trail byte is a backslash
      {936, "中文"}, {949, "한국"}, {950, "中文"}, {1200, "ü名"}, {1201, "ü名"},
      {32766, "ü名"}, {32767, "ü名"}, {65001, "ü名"},
  };
  for (const Case& c : cases) {
    TempDir tree;
    // The name serves as a folder here and within a file name below, so a lookup has to split at
    // real separators and not at a trail byte that looks like one.
    WriteBytes(tree.path() / Utf8Path(c.name) / "in.txt", "inside");
    WriteBytes(tree.path() / Utf8Path(std::string(c.name) + ".txt"), "beside");
    WriteBytes(tree.path() / "Mixed.Txt", "mixed");
    PackOptions options;
    options.codePage = c.codePage;
    Pack(tree.path(), out(), options);
    Archive archive(out());
    ASSERT_TRUE(archive.ok()) << c.codePage;
    EXPECT_EQ(ArchiveCodePage(archive.get()), c.codePage);
    const char* charset = CodePageCharset(c.codePage);
    for (const auto& [path, expected] : std::vector<std::pair<std::string, std::string>>{
             {std::string(c.name) + "/in.txt", "inside"},
             {std::string(c.name) + "\\IN.TXT", "inside"},
             {std::string(c.name) + ".txt", "beside"},
             {"mixed.txt", "mixed"}}) {
      char converted[256];
      // A lookup takes its path in the archive's own code page. The length must go along, since
      // UTF-16 text (code page 1200) can contain zero bytes.
      const long n = ConvertCharset("UTF-8", charset, path.data(), path.size(), converted, sizeof converted);
      ASSERT_GT(n, 0) << c.codePage << " " << path;
      std::string contents;
      EXPECT_TRUE(archive.Read(std::string(converted, static_cast<size_t>(n)), contents))
          << c.codePage << " " << path;
      EXPECT_EQ(contents, expected) << c.codePage << " " << path;
    }
  }
}

TEST_F(ArchiveReaderTest, FileReadsEndsAndSeeks) {
  for (bool compress : {false, true}) {
    PackOptions options;
    options.compress = compress;
    Pack(src(), out(), options);
    Archive archive(out());
    ArchiveFile* empty = OpenArchiveFile(archive.get(), "empty.bin", 9);
    ASSERT_NE(empty, nullptr);
    char buffer[64];
    // The end is reported after a read that finds nothing, not by position: a fresh empty file
    // gives 0, the read turns it to -1, and a seek clears it.
    EXPECT_EQ(ArchiveFileAtEnd(empty), 0);
    EXPECT_EQ(ReadArchiveFile(empty, buffer, 10), 0u);
    EXPECT_EQ(ArchiveFileAtEnd(empty), -1);
    EXPECT_EQ(SeekArchiveFile(empty, 0, 0), 0);
    EXPECT_EQ(ArchiveFileAtEnd(empty), 0);
    CloseArchiveFile(empty);

    ArchiveFile* f = OpenArchiveFile(archive.get(), "big.txt", 7);
    ASSERT_NE(f, nullptr);
    struct Case { int64_t offset; int origin; uint64_t position; };
    // Each seek starts where the one before it ended. From 100, -50 gives 50; one past the end
    // stops at 20000; -30000 from there stops at 0; the unknown origin 9 counts as the start.
    // INT64_MAX from 25 must stop at the end without the sum overflowing.
    const Case seeks[] = {{100, 0, 100}, {-50, 1, 50}, {-4, 2, 19996}, {1, 2, 20000},
                          {-30000, 1, 0}, {25, 9, 25}, {INT64_MAX, 1, 20000}, {INT64_MIN, 0, 0}};
    for (const Case& s : seeks) {
      EXPECT_EQ(SeekArchiveFile(f, s.offset, s.origin), 0);
      EXPECT_EQ(TellArchiveFile(f), s.position) << s.offset << " from " << s.origin;
    }
    SeekArchiveFile(f, -4, 2);
    // Four bytes remain of the ten asked for. This short read leaves the end flag at 0; the next
    // one, which gets nothing, sets it.
    EXPECT_EQ(ReadArchiveFile(f, buffer, 10), 4u) << compress;
    EXPECT_EQ(std::string(buffer, 4), Text(20000).substr(19996)) << compress;
    EXPECT_EQ(ArchiveFileAtEnd(f), 0);
    EXPECT_EQ(ReadArchiveFile(f, buffer, 10), 0u);
    EXPECT_EQ(ArchiveFileAtEnd(f), -1);
    EXPECT_EQ(ReadArchiveFile(f, buffer, 10), 0u);
    CloseArchiveFile(f);
  }
}

TEST_F(ArchiveReaderTest, DamagedArchivesFailWithoutReadingOutOfBounds) {
  for (int version : {1, 4, 6}) {
    PackOptions options;
    options.version = version;
    Pack(src(), out(), options);
    const Bytes good = ReadBytes(out());
    // The tables come last, so every shortened archive loses part of them.
    for (size_t length = 0; length < good.size(); length += (length < 64 ? 1 : 97)) {
      WriteBytes(out(), Bytes(good.begin(), good.begin() + static_cast<long>(length)));
      EXPECT_FALSE(Archive(out()).ok()) << version << " cut at " << length;
    }
    const ArchiveKey key = BuiltInArchiveKey();
    const RawHeader h = ReadHeader(good, key);
    const size_t f = version == 6 ? 8 : 4;
    const size_t entry = version == 6 ? 64 : version >= 2 ? 44 : 40;
    struct Damage {
      const char* name;
      size_t at;        // in the table block
      size_t size;
      uint64_t value;
      bool opens;
      const char* path;
      bool fileOpens;
    };
    // A folder record keeps its entry count at 2 * f and its first entry at 3 * f. A file entry
    // has its data offset at 32 and size at 36, or 40 and 48 in version 6; for a folder that
    // offset leads to its record. SUB is entry 1, score_0.sco entry 4. The archive still opens in
    // these cases, and the damage shows when the file is looked up or opened.
    const Damage damages[] = {
        {"root entry count past the block", h.directoryTable + 2 * f, f, 0x7FFFFFFF, true, "score_0.sco", false},
        {"root's first entry past the block", h.directoryTable + 3 * f, f, 0xFFFFFF00, true, "score_0.sco", false},
        {"name offset past the block", h.fileTable, f, 0xFFFFFFF0, true, "NOPE", false},
        {"SUB's record past the block", h.fileTable + entry + (version == 6 ? 40 : 32), f, 0x10000, true, "SUB/FILE.txt", false},
        {"a file's data past the file", h.fileTable + 4 * entry + (version == 6 ? 40 : 32), f, 0x7FFFFFF0, true, "score_0.sco", false},
        {"a file's size past the file", h.fileTable + 4 * entry + (version == 6 ? 48 : 36), f, 0x7FFFFFF0, true, "score_0.sco", false},
    };
    for (const Damage& d : damages) {
      // Takes a new copy of the good block for each case, so damages do not add up.
      Bytes block = ReadBlock(good, h, key);
      PutLe(block.data() + d.at, d.value, d.size);
      Bytes file = good;
      WriteBlock(file, h, block, key);
      WriteBytes(out(), file);
      Archive archive(out());
      ASSERT_EQ(archive.ok(), d.opens) << version << " " << d.name;
      std::string contents;
      EXPECT_EQ(archive.Read(d.path, contents), d.fileOpens) << version << " " << d.name;
      // The result is ignored: the walk just has to come to an end on damaged tables.
      WalkArchive(archive.get(), [](const ArchiveListing&) { return true; });
    }
    // Header offsets outside the file or the block.
    for (size_t field : {size_t{3}, size_t{4}}) {
      Bytes file = good;
      ScrambleXor(file.data(), h.headerSize, 0, key);
      // Field 3 lands on the file table offset, at 8 + 2 * f, and field 4 on the directory table
      // offset, at 8 + 3 * f. Unlike a bad entry, either one must keep the archive from opening.
      PutLe(file.data() + 8 + (field - 1) * f, 0xFFFFFF00, f);
      ScrambleXor(file.data(), h.headerSize, 0, key);
      WriteBytes(out(), file);
      EXPECT_FALSE(Archive(out()).ok()) << version << " header field " << field;
    }
  }
}

TEST_F(ArchiveReaderTest, WalksEndOnFoldersThatPointBackUp) {
  // The offsets 64 and 40 used below are those of version 6, so the default pack options have to
  // write that version.
  Pack(src(), out());
  const ArchiveKey key = BuiltInArchiveKey();
  const Bytes good = ReadBytes(out());
  const RawHeader h = ReadHeader(good, key);
  Bytes block = ReadBlock(good, h, key);
  // SUB (the second root entry) now points at the root's own record.
  PutLe(block.data() + h.fileTable + 64 + 40, 0, 8);
  Bytes file = good;
  WriteBlock(file, h, block, key);
  WriteBytes(out(), file);
  Archive archive(out());
  ASSERT_TRUE(archive.ok());
  int visits = 0;
  // The visitor gives up at 1000 visits, so a looping walk would end and return false as well. The
  // count below tells the two apart: 5 visits match the root's five entries.
  EXPECT_FALSE(WalkArchive(archive.get(), [&](const ArchiveListing&) { return ++visits < 1000; }))
      << "a second way into a folder is damage";
  EXPECT_EQ(visits, 5) << "each folder is listed once";
  // Each SUB leads back to the root, where score_0.sco lies, so the lookup ends after the four
  // names in the path.
  EXPECT_TRUE(archive.Has("SUB/SUB/SUB/score_0.sco")) << "a lookup only walks as far as its path";
}

}  // namespace
