// The archive-first lookup: full paths, which archive stands in for which folder, the memo and
// the cache, and the round trip of every version through the game's read operations.
#include "archive/archive_lookup.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

#include "archive/file_layer.h"
#include "archive_fixture.h"
#include "os/utf.h"

namespace {

// Drives the game's read operations on folders and archives in a temporary directory and checks
// which of the two answers. A typical test writes a tree, packs it into an archive named like a
// folder, makes the temporary directory current and reads relative paths; the two ReadThroughGame
// forms open, drain and close the file. The archive switch, the extension and the cache of open
// archives live outside the fixture, so SetUp resets the first two, and tests that depend on the
// cache sweep it themselves.
std::string ReadThroughGame(const std::string& shiftJisPath, bool& opened) {
  const int f = OpenReadFile(shiftJisPath.c_str(), 0);
  opened = f > 0;
  std::string contents;
  if (!opened) return contents;
  char buffer[3000];
  int n;
  while ((n = ReadFileBytes(buffer, sizeof buffer, f)) > 0) contents.append(buffer, static_cast<size_t>(n));
  EXPECT_EQ(CloseReadFile(f), 0);
  return contents;
}

// Folds a failed open into the text <missing>, so one comparison covers both outcomes and an empty
// file stays distinct from a missing one.
std::string ReadThroughGame(const std::string& path) {
  bool opened = false;
  std::string contents = ReadThroughGame(path, opened);
  return opened ? contents : "<missing>";
}

class LookupTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SetArchiveUse(1);
    SetArchiveExtension("fds");
  }
  TempDir dir_;
};

TEST_F(LookupTest, FullPathsAreAbsoluteUpperCaseAndNormalised) {
  ScopedWorkingDirectory cwd(dir_.path());
  std::string upperCwd = std::filesystem::current_path().generic_string();
  // Moves a to z up by 32 ('a' 97 becomes 'A' 65) and leaves other bytes of a UTF-8 path alone, as
  // the expected full path needs.
  for (char& c : upperCwd) if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
  const std::string parent = upperCwd.substr(0, upperCwd.rfind('/'));
  struct Case {
    std::string path;
    std::string full;
  };
  const Case cases[] = {
      {"load/score_0.sco", upperCwd + "/LOAD/SCORE_0.SCO"},
      {"LOAD\\SCORE_0.SCO", upperCwd + "/LOAD/SCORE_0.SCO"},
      {"./load/../load/score_0.sco", upperCwd + "/LOAD/SCORE_0.SCO"},
      {"load//x/", upperCwd + "/LOAD/X"},
      {"../y", parent + "/Y"},
      {"/abs/./p", "/ABS/P"},
      {"/..", "/"},
  };
  for (const Case& c : cases) {
    char16_t out[1536];
    const std::u16string path = Utf16(c.path);
    const int n = MakeFullPath(path.c_str(), out, 1536);
    ASSERT_GT(n, 0) << c.path;
    EXPECT_EQ(std::u16string(out, static_cast<size_t>(n)), Utf16(c.full)) << c.path;
  }
  // The full path /ABCDEFGH/IJ has 12 characters and the buffer 8, so the call has to report -1
  // rather than a cut path.
  char16_t small[8];
  EXPECT_EQ(MakeFullPath(u"/abcdefgh/ij", small, 8), -1) << "a result that does not fit";
}

TEST_F(LookupTest, AnArchiveStandsInForItsFolderAndAMissingFileIsMissing) {
  WriteBytes(dir_.path() / "src" / "A.TXT", "from the archive");
  WriteBytes(dir_.path() / "src" / "Sub" / "b.txt", "deeper");
  // The archive holds what is inside src, without the name src itself, so load.fds answers for
  // load/ with A.TXT at its root.
  Pack(dir_.path() / "src", dir_.path() / "load.fds");
  WriteBytes(dir_.path() / "load" / "a.txt", "from the folder");
  WriteBytes(dir_.path() / "load" / "only.txt", "only in the folder");
  WriteBytes(dir_.path() / "other" / "c.txt", "no archive here");
  ScopedWorkingDirectory cwd(dir_.path());
  EXPECT_EQ(ReadThroughGame("load/a.txt"), "from the archive");
  EXPECT_EQ(ReadThroughGame("LOAD\\A.TXT"), "from the archive");
  EXPECT_EQ(ReadThroughGame("./load/../load/sub/B.txt"), "deeper");
  // Once an archive stands in for load, a file it lacks is missing even though the folder on disk
  // has it.
  EXPECT_EQ(ReadThroughGame("load/only.txt"), "<missing>");
  EXPECT_EQ(ReadThroughGame("other/c.txt"), "no archive here");

  SetArchiveUse(0);
  EXPECT_EQ(ReadThroughGame("load/a.txt"), "from the folder") << "with archives off";
  SetArchiveUse(1);
}

TEST_F(LookupTest, TheOutermostArchiveWins) {
  WriteBytes(dir_.path() / "outer" / "LOAD" / "a.txt", "outer");
  Pack(dir_.path() / "outer", dir_.path() / "game.fds");
  WriteBytes(dir_.path() / "inner" / "a.txt", "inner");
  std::filesystem::create_directories(dir_.path() / "game");
  Pack(dir_.path() / "inner", dir_.path() / "game" / "load.fds");
  // The relative path expands to one ending in GAME/LOAD/A.TXT, for which both game.fds beside the
  // folder and load.fds inside it could answer.
  ScopedWorkingDirectory cwd(dir_.path() / "game");
  EXPECT_EQ(ReadThroughGame("load/a.txt"), "outer");
}

TEST_F(LookupTest, ExtensionSettingAndUnreadableArchives) {
  WriteBytes(dir_.path() / "src" / "a.txt", "archived");
  WriteBytes(dir_.path() / "load" / "a.txt", "folder");
  Pack(dir_.path() / "src", dir_.path() / "load.DXA");
  WriteBytes(dir_.path() / "load.fds", "not an archive at all");
  ScopedWorkingDirectory cwd(dir_.path());
  EXPECT_EQ(ReadThroughGame("load/a.txt"), "folder") << "a file with no signature is no archive";
  SetArchiveExtension("");
  EXPECT_EQ(ReadThroughGame("load/a.txt"), "archived") << "an empty extension means DXA";
  // The refused setting leaves the empty one in force, so load.DXA still answers. The 63
  // characters below are accepted, no archive has that extension, and the folder is read.
  SetArchiveExtension(std::string(64, 'x').c_str());
  EXPECT_EQ(ReadThroughGame("load/a.txt"), "archived") << "64 characters are too many";
  SetArchiveExtension(std::string(63, 'x').c_str());
  EXPECT_EQ(ReadThroughGame("load/a.txt"), "folder");
}

TEST_F(LookupTest, ArchivesStayCachedAndTheMemoSkipsTheWalk) {
  WriteBytes(dir_.path() / "src" / "a.txt", "a");
  WriteBytes(dir_.path() / "src" / "b.txt", "b");
  Pack(dir_.path() / "src", dir_.path() / "load.fds");
  ScopedWorkingDirectory cwd(dir_.path());
  SweepArchiveCache();
  EXPECT_EQ(ReadThroughGame("load/a.txt"), "a");
  const int cached = ArchiveCacheOccupied();
  EXPECT_GE(cached, 1) << "the archive stays open after its file closes";
  const uint64_t opens = ArchiveOpenAttempts();
  EXPECT_EQ(ReadThroughGame("load/b.txt"), "b");
  // The miss counts too: the cached archive must settle it without an attempt to open anything.
  EXPECT_EQ(ReadThroughGame("load/missing.txt"), "<missing>");
  EXPECT_EQ(ArchiveOpenAttempts(), opens) << "no archive opened again, no walk";
  EXPECT_EQ(ArchiveCacheOccupied(), cached);
  // The files read above are closed by now, so their archive is no longer in use and the sweep can
  // drop it.
  SweepArchiveCache();
  EXPECT_EQ(ArchiveCacheOccupied(), 0);
}

TEST_F(LookupTest, InArchiveStreamsReadBytesAndCountThemAsItems) {
  WriteBytes(dir_.path() / "src" / "ten.bin", "0123456789");
  Pack(dir_.path() / "src", dir_.path() / "load.fds");
  ScopedWorkingDirectory cwd(dir_.path());
  const StreamHandle s = StreamOpen(u"load/ten.bin", 0, 1, 0);
  ASSERT_NE(s, 0u);
  char buffer[16];
  // Asks for 3 items of 4 bytes, 12 in all; the 10 bytes there are read, and 10 / 4 gives 2. The
  // position then stands at 10, not at 8 where the last whole item ends.
  EXPECT_EQ(StreamRead(buffer, 4, 3, s), 2) << "10 bytes read, 2 whole items";
  EXPECT_EQ(StreamTell(s), 10);
  EXPECT_EQ(StreamSeek(s, 3, 7), 0) << "an unknown origin counts as the start";
  EXPECT_EQ(StreamTell(s), 3);
  EXPECT_EQ(StreamSeek(s, 0, 2), 0);
  EXPECT_EQ(StreamRead(buffer, 1, 1, s), 0);
  EXPECT_EQ(StreamAtEnd(s), -1);
  EXPECT_EQ(StreamClose(s), 0);
  EXPECT_EQ(StreamClose(s), -1);
}

// Every version, scrambled and not: a tree read back byte for byte through OpenReadFile with the
// archive standing in for its folder.
TEST_F(LookupTest, RoundTripOfEveryVersion) {
  const std::filesystem::path src = dir_.path() / "src";
  // 3 MiB: a 64 KiB chart-like text repeated with one byte changed in each copy.
  std::string chunk;
  std::mt19937 rng(3);
  while (chunk.size() < (64u << 10)) chunk += "frame " + std::to_string(rng() % 5000) + " lane " + std::to_string(rng() % 8) + "\n";
  std::string big;
  for (int copy = 0; copy < 48; ++copy) {
    big += chunk;
    // Counts back from the end by less than one chunk, so the changed byte lies in the copy just
    // added. The copies stay nearly alike, with long repeats broken at irregular places.
    big[big.size() - 1 - rng() % chunk.size()] = static_cast<char>('A' + copy % 26);
  }
  const std::vector<std::pair<std::string, std::string>> files = {
      {"empty.bin", ""},
      {"one.bin", "x"},
      {"Big.Log", big},
      {"Folder/Nested/Deep.TXT", "deep"},
      {"Folder/mixedCase.Sco", std::string(300, '\xF0')},
      {"曲/名前.txt", "not ascii"},
  };
  for (const auto& [name, contents] : files) WriteBytes(src / Utf8Path(name), contents);
  std::filesystem::create_directories(src / "EmptyFolder");
  ScopedWorkingDirectory cwd(dir_.path());
  for (int version = 0; version <= 6; ++version) {
    for (bool scrambled : {true, false}) {
      PackOptions options;
      options.version = version;
      if (!scrambled) options.key = FallbackArchiveKey();
      Pack(src, dir_.path() / "load.fds", options);
      SweepArchiveCache();  // the archive file changed under the same name
      for (const auto& [name, contents] : files) {
        char sjis[256];
        const std::string path = "load/" + name;
        // The game's paths are Shift-JIS, so the UTF-8 name is converted first; n gives the length
        // of the result.
        const long n = ConvertCharset("UTF-8", "CP932", path.data(), path.size(), sjis, sizeof sjis);
        ASSERT_GT(n, 0);
        bool opened = false;
        const std::string got = ReadThroughGame(std::string(sjis, static_cast<size_t>(n)), opened);
        EXPECT_TRUE(opened) << version << scrambled << " " << name;
        EXPECT_TRUE(got == contents) << version << scrambled << " " << name << " differs";
      }
      // Starts as true, so the check below passes only if the failed open cleared it.
      bool opened = true;
      ReadThroughGame("load/EmptyFolder", opened);
      EXPECT_FALSE(opened) << "a folder is not a file";
    }
  }
}

}  // namespace
