// Whether anyone reads standard error, by where it leads: the rule that decides whether a
// problem that stops the game is also shown in a message box.
#include <windows.h>

#include <gtest/gtest.h>

#include "os/os_console.h"
#include "test_support.h"

namespace {

// Standard error led to handle for the call, then put back.
bool ReadWhenLedTo(HANDLE handle) {
  const HANDLE saved = GetStdHandle(STD_ERROR_HANDLE);
  SetStdHandle(STD_ERROR_HANDLE, handle);
  const bool read = OsStandardErrorIsRead();
  SetStdHandle(STD_ERROR_HANDLE, saved);
  return read;
}

TEST(Console, AFileOrAPipeIsReadAndNothingOrTheNulDeviceIsNot) {
  TempDir dir;
  const HANDLE file = CreateFileW((dir.path() / "told.txt").wstring().c_str(), GENERIC_WRITE, 0,
                                  nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  HANDLE readEnd = nullptr, writeEnd = nullptr;
  ASSERT_TRUE(CreatePipe(&readEnd, &writeEnd, nullptr, 0));
  const HANDLE nul = CreateFileW(L"NUL", GENERIC_WRITE, FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                                 0, nullptr);
  EXPECT_TRUE(ReadWhenLedTo(file));
  EXPECT_TRUE(ReadWhenLedTo(writeEnd));
  EXPECT_FALSE(ReadWhenLedTo(nul));
  EXPECT_FALSE(ReadWhenLedTo(nullptr));
  for (HANDLE h : {file, readEnd, writeEnd, nul}) CloseHandle(h);
}

}  // namespace
