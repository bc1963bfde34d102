// Every way a file fails to open as an archive, with the words a tool prints after its name. The
// system's part of a message is whatever the OS layer said when the open failed, on each system
// in its own wording (Wine may translate Windows'), so it is compared with the OS layer's own
// answer to the same failed open.
#include <gtest/gtest.h>

#include <string>

#include "archive_fixture.h"
#include "os/os_file.h"

namespace {

// The OS layer's words for a failed open of path, read at once.
std::string SystemReasonForOpening(const std::filesystem::path& path) {
  const OsFile file = OsCreateFileForRead(Utf16(path.string()).c_str());
  if (file != nullptr) {
    OsCloseHandle(file);
    return "";
  }
  return OsLastErrorText();
}

Bytes WithHeaderField(Bytes file, size_t offset, uint64_t value, size_t width) {
  ScrambleXor(file.data(), 48, 0, BuiltInArchiveKey());
  PutLe(file.data() + offset, value, width);
  ScrambleXor(file.data(), 48, 0, BuiltInArchiveKey());
  return file;
}

class ArchiveOpenFailureTest : public ::testing::Test {
 protected:
  void SetUp() override {
    WriteBytes(dir_.path() / "src" / "a.txt", "some text to pack");
    std::filesystem::create_directories(bad() / "folder");
    Pack(dir_.path() / "src", bad() / "good.fds");
    good_ = ReadBytes(bad() / "good.fds");
  }
  std::filesystem::path bad() const { return dir_.path() / "bad"; }
  TempDir dir_;
  Bytes good_;
};

TEST_F(ArchiveOpenFailureTest, EachFailureHasItsKindAndItsWords) {
  ASSERT_EQ(ReadHeader(good_, BuiltInArchiveKey()).version, 6);  // the 48-byte header below
  const std::string whole = std::to_string(good_.size()), half = std::to_string(good_.size() / 2);
  WriteBytes(bad() / "empty.fds", "");
  WriteBytes(bad() / "header-cut.fds", Bytes(good_.begin(), good_.begin() + 10));
  WriteBytes(bad() / "cut.fds", Bytes(good_.begin(), good_.begin() + static_cast<long>(good_.size() / 2)));
  WriteBytes(bad() / "text.fds", "plain words, no archive under any key");
  WriteBytes(bad() / "version7.fds", WithHeaderField(good_, 2, 7, 2));
  WriteBytes(bad() / "tables-outside.fds", WithHeaderField(good_, 24, 0xFFFFFF00, 8));
  const ArchiveKey otherKey = {{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}};

  const std::string missingReason = SystemReasonForOpening(bad() / "none.fds");
  const std::string folderReason = SystemReasonForOpening(bad() / "folder");
  ASSERT_NE(missingReason, "");
  ASSERT_NE(folderReason, "");
  struct Case {
    std::string file;
    const ArchiveKey* key;
    ArchiveOpenFailure::What what;
    std::string words;
  } cases[] = {
      {"none.fds", nullptr, ArchiveOpenFailure::kCannotOpen, "cannot be opened (" + missingReason + ")"},
      {"folder", nullptr, ArchiveOpenFailure::kCannotOpen, "cannot be opened (" + folderReason + ")"},
      {"empty.fds", nullptr, ArchiveOpenFailure::kCutShort, "is empty, not an archive"},
      {"header-cut.fds", nullptr, ArchiveOpenFailure::kCutShort,
       "cut short at byte 10 (the archive runs to byte 48)"},
      {"cut.fds", nullptr, ArchiveOpenFailure::kCutShort,
       "cut short at byte " + half + " (the archive runs to byte " + whole + ")"},
      {"text.fds", nullptr, ArchiveOpenFailure::kNotAnArchive,
       "not an archive, or one made under another key (--key)"},
      {"good.fds", &otherKey, ArchiveOpenFailure::kNotAnArchive,
       "not an archive, or not one made under the key given"},
      {"version7.fds", nullptr, ArchiveOpenFailure::kUnknownVersion,
       "archive version 7, past the 6 this reader knows"},
      {"tables-outside.fds", nullptr, ArchiveOpenFailure::kDamagedHeader,
       "its header is damaged: it puts the tables outside their block"},
  };
  for (const Case& c : cases) {
    ArchiveOpenFailure why;
    ArchiveState* archive = OpenArchive(Utf16((bad() / c.file).string()).c_str(), c.key, &why);
    EXPECT_EQ(archive, nullptr) << c.file;
    CloseArchive(archive);
    EXPECT_EQ(why.what, c.what) << c.file;
    EXPECT_EQ(ArchiveOpenFailureText(why, c.key != nullptr), c.words) << c.file;
  }
}

// The message made after later calls failed for other reasons still gives the open's own.
TEST_F(ArchiveOpenFailureTest, TheSystemsReasonIsTheOneOfTheFailedOpen) {
  const std::string missingReason = SystemReasonForOpening(bad() / "none.fds");
  ArchiveOpenFailure why;
  ASSERT_EQ(OpenArchive(Utf16((bad() / "none.fds").string()).c_str(), nullptr, &why), nullptr);
  ASSERT_EQ(why.systemReason, missingReason);

  const std::string folderReason = SystemReasonForOpening(bad() / "folder");
  ASSERT_NE(folderReason, missingReason);  // the system's last reason is another one now
  EXPECT_EQ(OsLastErrorText(), folderReason);
  EXPECT_EQ(ArchiveOpenFailureText(why, false), "cannot be opened (" + missingReason + ")");
}

}  // namespace
