// The file calls beyond reading: the game folder, making a folder, replacing a file whole.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "os/os_file.h"
#include "test_support.h"

namespace {

// The generic form has forward slashes on each system, so the calls get the same path text
// everywhere.
std::u16string Utf16Of(const std::filesystem::path& path) { return path.generic_u16string(); }

TEST(OsFile, TheGameFolderHoldsThisProgramWhateverTheWorkingDirectory) {
  char16_t folder[4096];
  const int units = OsGetGameFolder(folder, 4096);
  // More than zero rather than not -1, because the length is cast to size_t below to build the
  // program's path.
  ASSERT_GT(units, 0);
  const std::u16string program = std::u16string(folder, static_cast<size_t>(units)) + u"/" +
                                 Utf16(LUMAROC_TEST_PROGRAM);
  const OsFile file = OsCreateFileForRead(program.c_str());
  EXPECT_NE(file, nullptr);
  OsCloseHandle(file);

  TempDir elsewhere;
  ScopedWorkingDirectory cwd(elsewhere.path());
  char16_t again[4096];
  // The second answer is asked for from a different working directory. The lengths are asserted
  // equal first, since one length is then used to cut both buffers.
  ASSERT_EQ(OsGetGameFolder(again, 4096), units);
  EXPECT_EQ(std::u16string(again, static_cast<size_t>(units)), std::u16string(folder, static_cast<size_t>(units)));
  char16_t small[4];
  EXPECT_EQ(OsGetGameFolder(small, 4), -1) << "a folder that does not fit";
}

TEST(OsFile, MakeFolderMakesOneLevelAndTakesAnExistingFolder) {
  TempDir dir;
  const std::u16string data = Utf16Of(dir.path() / "data");
  EXPECT_EQ(OsMakeFolder(data.c_str()), 0);
  EXPECT_TRUE(std::filesystem::is_directory(dir.path() / "data"));
  EXPECT_EQ(OsMakeFolder(data.c_str()), 0) << "already there";
  WriteBytes(dir.path() / "file", "x");
  EXPECT_EQ(OsMakeFolder(Utf16Of(dir.path() / "file").c_str()), -1) << "a file in the way";
  // The folder "no" does not exist, and the call does not make it on the way to "deeper".
  EXPECT_EQ(OsMakeFolder(Utf16Of(dir.path() / "no" / "deeper").c_str()), -1) << "no parent";
  const std::u16string japanese = Utf16Of(dir.path() / Utf8Path("\xE3\x83\x87\xE3\x83\xBC\xE3\x82\xBF"));
  EXPECT_EQ(OsMakeFolder(japanese.c_str()), 0);
  EXPECT_TRUE(std::filesystem::is_directory(dir.path() / Utf8Path("\xE3\x83\x87\xE3\x83\xBC\xE3\x82\xBF")));
}

TEST(OsFile, ReplaceFileWritesANewFileOrReplacesAnOldOneWhole) {
  TempDir dir;
  const std::filesystem::path target = dir.path() / "record.rec";
  const std::u16string path = Utf16Of(target);
  ASSERT_EQ(OsReplaceFile(path.c_str(), "first", 5), 0);
  EXPECT_EQ(ReadText(target), "first");
  ASSERT_EQ(OsReplaceFile(path.c_str(), "second!", 7), 0);
  EXPECT_EQ(ReadText(target), "second!");
  // Zero bytes are a valid content: the old text goes and an empty file stays.
  ASSERT_EQ(OsReplaceFile(path.c_str(), "", 0), 0);
  EXPECT_EQ(ReadText(target), "");
  // The list also shows that the empty replace kept the file, which reading back an empty text
  // alone might not.
  EXPECT_EQ(FolderNames(dir.path()), std::vector<std::string>{"record.rec"}) << "no temporary file left";
}

TEST(OsFile, AFailedReplaceLeavesNoTemporaryFile) {
  TempDir dir;
  // A folder holds the target's own name, so the replace cannot finish. The listing then has to
  // show that folder untouched and nothing beside it.
  std::filesystem::create_directories(dir.path() / "taken");
  EXPECT_EQ(OsReplaceFile(Utf16Of(dir.path() / "taken").c_str(), "x", 1), -1) << "a folder in the way";
  EXPECT_EQ(FolderNames(dir.path()), std::vector<std::string>{"taken"});
  EXPECT_EQ(OsReplaceFile(Utf16Of(dir.path() / "missing" / "f").c_str(), "x", 1), -1) << "no folder";
}

TEST(OsFile, FileWriteTimesAreWindowsFileTimes) {
  TempDir dir;
  WriteBytes(dir.path() / "f", "x");
  // The lower bound is 153036 days of 864000000000 units each. A count in the same units from 1970
  // would be near 1.6e16 for 2020, well below it, so a wrong starting year fails.
  const uint64_t time = OsGetFileWriteTime(Utf16Of(dir.path() / "f").c_str());
  // 2020-01-01 and 2100-01-01 in 100 ns units since 1601.
  EXPECT_GT(time, 132223104000000000ull);
  EXPECT_LT(time, 157469184000000000ull);
  // Zero stands for no time, so a caller can tell a missing file from a real one.
  EXPECT_EQ(OsGetFileWriteTime(Utf16Of(dir.path() / "missing").c_str()), 0u);
}

TEST(OsFile, ReadingKeepsAPointerPerHandleAndDuplicatesStartAtZero) {
  TempDir dir;
  WriteBytes(dir.path() / "ten.bin", "0123456789");
  const std::u16string path = Utf16Of(dir.path() / "TEN.BIN");  // the case of the name does not matter
  const OsFile file = OsCreateFileForRead(path.c_str());
  ASSERT_NE(file, nullptr);
  EXPECT_EQ(OsGetFileSize(file), 10);
  char buffer[16] = {};
  // The pointer is moved to 6 before duplicating. The original then has 4 of its 10 bytes left,
  // though 16 are asked for, while the duplicate reads from 0.
  ASSERT_EQ(OsSetFilePointer(file, 6), 0);
  const OsFile copy = OsDuplicateHandle(file);
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(OsReadFile(file, buffer, 16), 4);
  EXPECT_EQ(std::string(buffer, 4), "6789");
  EXPECT_EQ(OsReadFile(copy, buffer, 3), 3);
  EXPECT_EQ(std::string(buffer, 3), "012");
  EXPECT_EQ(OsReadFile(file, buffer, 16), 0) << "at the end";
  // A negative position is refused with -1 instead of being clamped to the start.
  EXPECT_EQ(OsSetFilePointer(file, -1), -1);
  OsCloseHandle(file);
  EXPECT_EQ(OsReadFile(copy, buffer, 2), 2) << "the duplicate outlives its original";
  OsCloseHandle(copy);
  EXPECT_EQ(OsCreateFileForRead(Utf16Of(dir.path()).c_str()), nullptr) << "a folder is not a file";
}

}  // namespace
