// Path roots on Windows: a drive, a network share, or the current drive's root.
#include <gtest/gtest.h>

#include <string>

#include "archive/archive_lookup.h"
#include "os/os_file.h"

namespace {

TEST(PathRoot, DrivesSharesAndTheCurrentDrivesRoot) {
  // The length counts the separator after the root when there is one: "C:/" is 3 and
  // "//server/share/" is 2 + 6 + 1 + 5 + 1 = 15, while the bare share below ends at 14.
  EXPECT_EQ(OsPathRootLength(u"C:/x"), 3u);
  EXPECT_EQ(OsPathRootLength(u"z:\\x"), 3u);
  EXPECT_EQ(OsPathRootLength(u"//server/share/x"), 15u);
  EXPECT_EQ(OsPathRootLength(u"\\\\server\\share"), 14u);
  EXPECT_EQ(OsPathRootLength(u"//server"), 0u) << "a share needs its name";
  EXPECT_EQ(OsPathRootLength(u"\\x"), 1u);
  EXPECT_EQ(OsPathRootLength(u"C:x"), 0u) << "relative to the drive's own folder";
  EXPECT_EQ(OsPathRootLength(u"load/x"), 0u);
}

TEST(PathRoot, AFullPathKeepsItsDriveAndNeverClimbsAboveIt) {
  struct Case {
    std::u16string path, full;
  };
  // Results are in capitals with forward slashes. In "C:/a/../../b" the first ".." removes "a" and
  // the second finds only the root, which stays, giving "C:/B".
  const Case cases[] = {
      {u"c:\\Games\\Lumaroc\\load\\a.png", u"C:/GAMES/LUMAROC/LOAD/A.PNG"},
      {u"C:/a/../../b", u"C:/B"},
      {u"C:/..", u"C:/"},
      {u"\\\\srv\\share\\x\\..\\y", u"//SRV/SHARE/Y"},
  };
  for (const Case& c : cases) {
    char16_t out[256];
    const int n = MakeFullPath(c.path.c_str(), out, 256);
    ASSERT_GT(n, 0);
    EXPECT_EQ(std::u16string(out, static_cast<size_t>(n)), c.full);
  }
}

}  // namespace
