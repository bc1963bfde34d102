// Readers that must make progress whatever the bytes: LZ tokens that yield the least per byte and
// archive folders that point at themselves (content that never ends is in the damaged content
// tests). A reader that loops shows up as the test's timeout.
#include <gtest/gtest.h>

#include <string>

#include "archive/lz_decode.h"
#include "archive_fixture.h"

namespace {

TEST(HangGuard, LzTokensThatYieldTheLeastStillEnd) {
  constexpr size_t kTokens = 1 << 20;
  struct Case {
    const char* name;
    Bytes first, token;  // the stream is first, then kTokens copies of token
    size_t yield;        // bytes each token adds
  };
  const Case cases[] = {
      {"escaped escape bytes", {}, {0xF0, 0xF0}, 1},
      {"shortest matches one byte back", {'a'}, {0xF0, 0x00, 0x00}, 4},
  };
  for (const Case& c : cases) {
    Bytes tokens = c.first;
    for (size_t i = 0; i < kTokens; ++i) tokens.insert(tokens.end(), c.token.begin(), c.token.end());
    const size_t decoded = c.first.size() + kTokens * c.yield;
    const Bytes block = LzBlock(static_cast<uint32_t>(decoded), 0xF0, tokens);
    Bytes out(decoded);
    ASSERT_EQ(DecodeLz(block.data(), block.size(), out.data(), out.size()),
              static_cast<int64_t>(decoded))
        << c.name;
    EXPECT_EQ(out.back(), c.first.empty() ? 0xF0 : 'a') << c.name;
  }
}

TEST(HangGuard, ArchiveFoldersThatPointAtThemselves) {
  TempDir dir;
  WriteBytes(dir.path() / "src" / "top.txt", "top");
  WriteBytes(dir.path() / "src" / "SUB" / "raw.bin", "raw");
  PackOptions options;
  options.key = FallbackArchiveKey();  // unscrambled, so that the test edits bytes in place
  const std::filesystem::path out = dir.path() / "out.fds";
  Pack(dir.path() / "src", out, options);
  Bytes file = ReadBytes(out);
  const RawHeader h = ReadHeader(file, FallbackArchiveKey());
  const size_t block = h.nameTable;
  const size_t root = block + h.directoryTable;
  // The root's parent is the root; SUB (the root's only folder) is its own parent and its own
  // only subfolder's target.
  PutLe(file.data() + root + 8, 0, 8);
  size_t sub = 0;
  const size_t rootCount = ReadLe(file.data() + root + 16, 8), rootFirst = ReadLe(file.data() + root + 24, 8);
  for (size_t i = 0; i < rootCount; ++i) {
    const size_t entry = block + h.fileTable + rootFirst + 64 * i;
    if (ReadLe(file.data() + entry + 8, 8) & 0x10) sub = entry;
  }
  ASSERT_NE(sub, 0u);
  const uint64_t subRecord = ReadLe(file.data() + sub + 40, 8);
  PutLe(file.data() + block + h.directoryTable + subRecord + 8, subRecord, 8);
  const size_t subCount = ReadLe(file.data() + block + h.directoryTable + subRecord + 16, 8);
  // SUB's own entries gain a folder named like itself: raw.bin becomes a folder that is SUB.
  ASSERT_EQ(subCount, 1u);
  const size_t raw = block + h.fileTable + ReadLe(file.data() + block + h.directoryTable + subRecord + 24, 8);
  PutLe(file.data() + raw + 8, 0x10, 8);
  PutLe(file.data() + raw + 40, subRecord, 8);
  WriteBytes(out, file);

  Archive archive(out);
  ASSERT_TRUE(archive.ok());
  int visits = 0;
  EXPECT_FALSE(WalkArchive(archive.get(), [&](const ArchiveListing&) { return ++visits < 1000; }))
      << "the walk reports the loop as damage";
  EXPECT_EQ(visits, 3) << "top.txt, SUB and SUB/raw.bin, each folder listed once";
  std::string deep = "SUB/";
  for (int i = 0; i < 300; ++i) deep += "raw.bin/";
  for (const std::string& path : {std::string(".."), std::string("../top.txt"),
                                  std::string("SUB/../top.txt"), deep + "top.txt", deep}) {
    std::string contents;
    EXPECT_FALSE(archive.Read(path, contents)) << path.substr(0, 40);
  }
  std::string contents;
  EXPECT_TRUE(archive.Read("top.txt", contents));
  EXPECT_EQ(contents, "top");
}

}  // namespace
