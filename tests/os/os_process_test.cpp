// The single-copy claim and the current directory.
#include <gtest/gtest.h>

#include <string>

#include "os/os_file.h"
#include "os/os_process.h"
#include "test_support.h"

namespace {

TEST(OsProcess, OneClaimOfANameAtATime) {
  // A name of the test's own (and, under ctest, a runtime folder of its own): a game the player
  // has open is not affected.
  const std::string name = "lumaroc-os-test";
  const OsSingleCopy first = OsClaimSingleCopy(name.c_str());
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(OsClaimSingleCopy(name.c_str()), nullptr) << "a second claim while the first holds";
  const std::string other = name + "-other";
  const OsSingleCopy another = OsClaimSingleCopy(other.c_str());
  EXPECT_NE(another, nullptr) << "another name is another claim";
  OsReleaseSingleCopy(another);
  OsReleaseSingleCopy(first);
  const OsSingleCopy again = OsClaimSingleCopy(name.c_str());
  EXPECT_NE(again, nullptr) << "released, the name is free";
  OsReleaseSingleCopy(again);
  OsReleaseSingleCopy(nullptr);
}

TEST(OsProcess, TheCurrentDirectoryComesWithForwardSlashes) {
  TempDir dir;
  ScopedWorkingDirectory cwd(dir.path());
  char16_t buffer[4096];
  const int units = OsGetCurrentDirectory(buffer, 4096);
  ASSERT_GT(units, 0);
  EXPECT_EQ(std::u16string(buffer, static_cast<size_t>(units)),
            std::filesystem::current_path().generic_u16string());
  EXPECT_EQ(OsGetCurrentDirectory(buffer, static_cast<size_t>(units)), -1) << "no room for the terminator";
}

}  // namespace
