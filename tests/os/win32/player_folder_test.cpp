// The player's folders on Windows: Lumaroc in the roaming application data folder, for both.
#include <gtest/gtest.h>

#include <windows.h>

#include <string>

#include "os/os_file.h"

namespace {

// Builds the expected folder from the APPDATA variable, with forward slashes, and requires
// OsGetPlayerFolder to give it for both kinds.
TEST(PlayerFolder, BothAreLumarocInTheRoamingApplicationData) {
  wchar_t appData[MAX_PATH * 4];
  const DWORD units = GetEnvironmentVariableW(L"APPDATA", appData, MAX_PATH * 4);
  ASSERT_GT(units, 0u);
  // wchar_t is 16 bits on Windows, so each unit fits a char16_t unchanged.
  std::u16string expected(appData, appData + units);
  for (char16_t& c : expected)
    if (c == u'\\') c = u'/';
  expected += u"/Lumaroc";
  for (PlayerFolder which : {PlayerFolder::kData, PlayerFolder::kSettings}) {
    char16_t path[MAX_PATH * 4] = {};
    ASSERT_GT(OsGetPlayerFolder(which, path, MAX_PATH * 4), 0);
    EXPECT_EQ(std::u16string(path), expected);
  }
  // "/Lumaroc" alone is 8 units, so 4 can never hold the path.
  char16_t tooSmall[4];
  EXPECT_EQ(OsGetPlayerFolder(PlayerFolder::kData, tooSmall, 4), -1);
}

}  // namespace
