// Path roots on POSIX: "/" is the only one, and a full path starts from it.
#include <gtest/gtest.h>

#include <string>

#include "archive/archive_lookup.h"
#include "os/os_file.h"

namespace {

TEST(PathRoot, OnlyALeadingSeparatorIsARoot) {
  EXPECT_EQ(OsPathRootLength(u"/home/x"), 1u);
  EXPECT_EQ(OsPathRootLength(u"\\home"), 1u);
  EXPECT_EQ(OsPathRootLength(u"//server/share/x"), 1u) << "no network names on POSIX";
  EXPECT_EQ(OsPathRootLength(u"C:/x"), 0u) << "a folder named C:";
  EXPECT_EQ(OsPathRootLength(u"load/x"), 0u);
  EXPECT_EQ(OsPathRootLength(u""), 0u);
}

TEST(PathRoot, RepeatedSeparatorsAtTheStartAreOneRoot) {
  char16_t out[64];
  const int n = MakeFullPath(u"\\\\abs\\p", out, 64);
  ASSERT_GT(n, 0);
  EXPECT_EQ(std::u16string(out, static_cast<size_t>(n)), u"/ABS/P");
}

}  // namespace
