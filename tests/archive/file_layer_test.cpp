// The open-file table, the plain stream and the read operations the game calls.
#include "archive/file_layer.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "os/log.h"
#include "test_support.h"

namespace {

// Checks reading through two kinds of handle: the Stream calls, which take UTF-16 paths, and
// OpenReadFile with its companions, which take narrow ones. Each test gets a fresh folder with a
// ten-byte file and an empty one, so expected counts and positions are simple sums on 10.
// SetArchiveUse is a setting that outlives a test, so SetUp turns it off and TearDown puts it back
// to 1. Open handles outlive a test as well, so each test closes what it opened; the table test
// needs to start with no slot taken.
class FileLayerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SetArchiveUse(0);  // these cases are about the plain set
    WriteBytes(dir_.path() / "ten.bin", "0123456789");
    WriteBytes(dir_.path() / "empty.bin", "");
  }
  void TearDown() override { SetArchiveUse(1); }
  std::u16string PathOf(const std::string& name) const {
    return Utf16((dir_.path() / name).string());
  }
  TempDir dir_;
};

// Sends log output to a temporary file while body runs and returns the raw bytes written, so
// callers can compare whole messages, line ends included.
std::string CaptureLog(const std::function<void()>& body) {
  FILE* sink = std::tmpfile();
  SetLogSink(sink);
  body();
  // The sink is detached before the file is read and closed, so the logger keeps no pointer to a
  // closed FILE.
  SetLogSink(nullptr);
  std::rewind(sink);
  std::string text;
  char buffer[256];
  size_t n;
  while ((n = std::fread(buffer, 1, sizeof buffer, sink)) > 0) text.append(buffer, n);
  std::fclose(sink);
  return text;
}

TEST_F(FileLayerTest, TableHoldsAtMost32768StreamsAndFreesSlotsOnClose) {
  const std::u16string path = PathOf("ten.bin");
  std::vector<StreamHandle> streams;
  for (int i = 0; i < 32768; ++i) {
    const StreamHandle s = StreamOpen(path.c_str(), 0, 1, 0);
    ASSERT_NE(s, 0u) << "open " << i;
    streams.push_back(s);
  }
  EXPECT_EQ(streams[0], 0xF0000000u);
  // The low bits carry the slot number: the first open gives 0xF0000000 and the last 0xF0007FFF,
  // which holds only if the table was empty at the start.
  EXPECT_EQ(streams[32767], 0xF0000000u | 32767u);
  StreamHandle extra = 1;
  const std::string log = CaptureLog([&] { extra = StreamOpen(path.c_str(), 0, 1, 0); });
  EXPECT_EQ(extra, 0u);
  EXPECT_EQ(log, "同時に開けるファイルの数が限界を超えました\n");

  ASSERT_EQ(StreamClose(streams[100]), 0);
  // Slot 100 is the one gap, so the new handle has the same value as the closed one and the loop
  // below closes it through streams[100].
  EXPECT_EQ(StreamOpen(path.c_str(), 0, 1, 0), streams[100]) << "the lowest empty slot is reused";
  for (StreamHandle s : streams) EXPECT_EQ(StreamClose(s), 0);
}

TEST_F(FileLayerTest, FileHandlesRunOutAt32768WithTheHandleMessage) {
  const std::string path = (dir_.path() / "ten.bin").string();
  std::vector<int> files;
  for (int i = 0; i < 32768; ++i) {
    const int f = OpenReadFile(path.c_str(), 0);
    ASSERT_GT(f, 0) << "open " << i;
    files.push_back(f);
  }
  int extra = 0;
  const std::string log = CaptureLog([&] { extra = OpenReadFile(path.c_str(), 0); });
  // A full table gives -1, while a file that cannot be found gives 0; both differ from the
  // positive handles.
  EXPECT_EQ(extra, -1);
  EXPECT_EQ(log, "Fileハンドルの数が限界数( 32768 )に達していて新たなハンドルを作成できません");
  for (int f : files) EXPECT_EQ(CloseReadFile(f), 0);
  const int again = OpenReadFile(path.c_str(), 0);
  EXPECT_GT(again, 0);
  EXPECT_EQ(CloseReadFile(again), 0);
}

TEST_F(FileLayerTest, ReadFileBytesGivesWhatIsLeftThenZero) {
  const std::string ten = (dir_.path() / "ten.bin").string();
  const int f = OpenReadFile(ten.c_str(), 0);
  ASSERT_GT(f, 0);
  char buffer[16] = {};
  EXPECT_EQ(ReadFileBytes(buffer, 6, f), 6);
  EXPECT_EQ(ReadFileBytes(buffer, 10, f), 4);
  EXPECT_EQ(std::string(buffer, 4), "6789");
  EXPECT_EQ(ReadFileBytes(buffer, 10, f), 0);
  EXPECT_EQ(CloseReadFile(f), 0);
  EXPECT_EQ(CloseReadFile(f), -1) << "a closed handle is no longer a File";
  EXPECT_EQ(ReadFileBytes(buffer, 1, f), -1);

  const std::string empty = (dir_.path() / "empty.bin").string();
  const int e = OpenReadFile(empty.c_str(), 0);
  ASSERT_GT(e, 0);
  EXPECT_EQ(ReadFileBytes(buffer, 4, e), 0);
  EXPECT_EQ(CloseReadFile(e), 0);

  const std::string missing = (dir_.path() / "missing.bin").string();
  EXPECT_EQ(OpenReadFile(missing.c_str(), 0), 0);
  EXPECT_EQ(OpenReadFile(dir_.path().string().c_str(), 0), 0) << "a folder is not a file";
  for (int bad : {0, -1, 1, 0x7FFFFFFF}) EXPECT_EQ(ReadFileBytes(buffer, 1, bad), -1) << bad;
}

TEST_F(FileLayerTest, PlainReadReturnsWholeItemsOnly) {
  const std::u16string path = PathOf("ten.bin");
  const StreamHandle s = StreamOpen(path.c_str(), 0, 1, 0);
  ASSERT_NE(s, 0u);
  char buffer[16] = {};
  // 3 items of 4 bytes with 10 bytes left: 2 items, 2 bytes before the end.
  EXPECT_EQ(StreamRead(buffer, 4, 3, s), 2);
  // Only the two whole items count: 2 * 4 = 8, and the two bytes left over stay unread for the
  // later one-byte items.
  EXPECT_EQ(StreamTell(s), 8);
  EXPECT_EQ(StreamAtEnd(s), 0);
  EXPECT_EQ(StreamRead(buffer, 4, 1, s), 0) << "no whole item left";
  EXPECT_EQ(StreamAtEnd(s), -1);
  EXPECT_EQ(StreamRead(buffer, 1, 2, s), 2);
  EXPECT_EQ(StreamAtEnd(s), -1) << "a successful read leaves the end flag set";
  EXPECT_EQ(StreamRead(buffer, 0, 5, s), 0);
  EXPECT_EQ(StreamClose(s), 0);
}

TEST_F(FileLayerTest, PlainSeekClampsAndRefusesUnknownOrigins) {
  const std::u16string path = PathOf("ten.bin");
  const StreamHandle s = StreamOpen(path.c_str(), 0, 1, 0);
  ASSERT_NE(s, 0u);
  struct Case { int64_t offset; int origin; int result; int64_t position; };
  // The cases share one stream, so each origin 1 offset starts from the row before: 4 + 3 = 7, and
  // -100 from 10 stops at 0. The extreme offsets must clamp too, and a refused origin leaves the
  // position alone.
  const Case cases[] = {
      {4, 0, 0, 4}, {3, 1, 0, 7}, {-2, 2, 0, 8}, {100, 0, 0, 10}, {-100, 1, 0, 0},
      {INT64_MAX, 1, 0, 10}, {INT64_MIN, 2, 0, 0}, {5, 3, -1, 0}, {5, -1, -1, 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(StreamSeek(s, c.offset, c.origin), c.result) << c.offset << " from " << c.origin;
    EXPECT_EQ(StreamTell(s), c.position) << c.offset << " from " << c.origin;
  }
  char byte = 0;
  StreamSeek(s, 0, 2);
  EXPECT_EQ(StreamRead(&byte, 1, 1, s), 0);
  EXPECT_EQ(StreamAtEnd(s), -1);
  EXPECT_EQ(StreamSeek(s, 9, 0), 0);
  EXPECT_EQ(StreamAtEnd(s), 0) << "a seek clears the end flag";
  EXPECT_EQ(StreamRead(&byte, 1, 1, s), 1);
  EXPECT_EQ(byte, '9');
  EXPECT_EQ(StreamClose(s), 0);
}

TEST_F(FileLayerTest, OperationsOnEmptySlotsFail) {
  char byte = 0;
  // Two slots inside the table with nothing open, one number past its 32768 slots, and 0, which a
  // failed open returns.
  for (StreamHandle s : {0xF0000000u | 5u, 0xF0000000u | 32767u, 0xF0000000u | 40000u, 0u}) {
    EXPECT_EQ(StreamClose(s), -1) << s;
    EXPECT_EQ(StreamTell(s), -1) << s;
    EXPECT_EQ(StreamSeek(s, 0, 0), -1) << s;
    EXPECT_EQ(StreamRead(&byte, 1, 1, s), -1) << s;
    EXPECT_EQ(StreamAtEnd(s), -1) << s;
  }
}

TEST_F(FileLayerTest, OpensIgnoreAsciiCaseWhenTheExactPathIsMissing) {
  WriteBytes(dir_.path() / "Load" / "Score_0.sco", "chart");
  // The exact spelling, all capitals, and lower case with a backslash as separator; all three must
  // reach the same file.
  for (const char* name : {"Load/Score_0.sco", "LOAD/SCORE_0.SCO", "load\\score_0.sco"}) {
    const std::string path = (dir_.path() / name).string();
    const int f = OpenReadFile(path.c_str(), 0);
    ASSERT_GT(f, 0) << name;
    char buffer[8] = {};
    EXPECT_EQ(ReadFileBytes(buffer, 8, f), 5) << name;
    EXPECT_EQ(CloseReadFile(f), 0);
  }
}

TEST_F(FileLayerTest, ShiftJisPathsAreConverted) {
  WriteBytes(dir_.path() / Utf8Path("曲.bin"), "x");  // 曲 is 8B C8 in Shift-JIS
  const std::string path = dir_.path().string() + "/\x8B\xC8.bin";
  const int f = OpenReadFile(path.c_str(), 0);
  ASSERT_GT(f, 0);
  EXPECT_EQ(CloseReadFile(f), 0);
}

}  // namespace
