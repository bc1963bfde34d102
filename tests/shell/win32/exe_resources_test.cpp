// lumaroc.exe's resources as Windows reads them: the version information Explorer shows, from
// the build's version, and the icon in every size.
#include <gtest/gtest.h>

#include <windows.h>

#include <string>
#include <vector>

namespace {

// Reads the resources of the built program's file without running it. One test loads the version
// block into a buffer, reads its strings through VersionText and its binary fixed part directly,
// and compares both with LUMAROC_VERSION. The other maps the file as data, counts the images in
// its icon group and asks for an icon at seven sizes.
const std::wstring kExe = L"" LUMAROC_EXE;

std::wstring VersionText(const std::vector<char>& info, const wchar_t* name) {
  const std::wstring path = std::wstring(L"\\StringFileInfo\\040904B0\\") + name;
  void* value = nullptr;
  UINT units = 0;
  if (!VerQueryValueW(info.data(), path.c_str(), &value, &units) || units == 0) return L"(none)";
  // For a string value the count is in characters and includes the terminating null, so "Lumaroc"
  // comes back as 8 units and 7 are kept.
  return std::wstring(static_cast<const wchar_t*>(value), units - 1);
}

std::wstring Wide(const std::string& text) { return std::wstring(text.begin(), text.end()); }

TEST(ExeResources, TheVersionInformationIsTheBuildsVersion) {
  const DWORD size = GetFileVersionInfoSizeW(kExe.c_str(), nullptr);
  ASSERT_GT(size, 0u) << "no version information in lumaroc.exe";
  std::vector<char> info(size);
  ASSERT_TRUE(GetFileVersionInfoW(kExe.c_str(), 0, size, info.data()));
  EXPECT_EQ(VersionText(info, L"ProductVersion"), Wide(LUMAROC_VERSION));
  EXPECT_EQ(VersionText(info, L"FileVersion"), Wide(LUMAROC_VERSION));
  EXPECT_EQ(VersionText(info, L"ProductName"), L"Lumaroc");
  EXPECT_EQ(VersionText(info, L"OriginalFilename"), L"lumaroc.exe");
  EXPECT_NE(VersionText(info, L"FileDescription"), L"(none)");
  EXPECT_NE(VersionText(info, L"LegalCopyright").find(L"zlib"), std::wstring::npos);

  VS_FIXEDFILEINFO* fixed = nullptr;
  UINT units = 0;
  ASSERT_TRUE(VerQueryValueW(info.data(), L"\\", reinterpret_cast<void**>(&fixed), &units));
  const std::string version = LUMAROC_VERSION;
  // Each DWORD packs two 16-bit parts: 1.2.3 is stored as MS 0x00010002 and LS 0x00030000 and
  // gives "1.2.3" here. LUMAROC_VERSION must therefore be exactly three plain decimal numbers.
  const std::string numbers = std::to_string(HIWORD(fixed->dwFileVersionMS)) + "." +
                              std::to_string(LOWORD(fixed->dwFileVersionMS)) + "." +
                              std::to_string(HIWORD(fixed->dwFileVersionLS));
  EXPECT_EQ(numbers, version);
  EXPECT_EQ(fixed->dwFileVersionMS, fixed->dwProductVersionMS);
  EXPECT_EQ(fixed->dwFileType, static_cast<DWORD>(VFT_APP));
}

// The icon group lists the seven sizes, 16 to 256 pixels, and Windows makes an icon of each.
TEST(ExeResources, TheIconHoldsEverySize) {
  const HMODULE exe = LoadLibraryExW(kExe.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
  ASSERT_NE(exe, nullptr);
  const HRSRC group = FindResourceW(exe, MAKEINTRESOURCEW(1), MAKEINTRESOURCEW(14));  // RT_GROUP_ICON
  ASSERT_NE(group, nullptr) << "no icon in lumaroc.exe";
  const BYTE* directory = static_cast<const BYTE*>(LockResource(LoadResource(exe, group)));
  ASSERT_NE(directory, nullptr);
  // The group starts with three little-endian 16-bit words, and the third, at byte 4, is the
  // number of images: bytes 07 00 give 7.
  const int count = directory[4] | directory[5] << 8;
  EXPECT_EQ(count, 7);
  for (int side : {16, 24, 32, 48, 64, 128, 256}) {
    const HICON icon = static_cast<HICON>(LoadImageW(exe, MAKEINTRESOURCEW(1), IMAGE_ICON, side,
                                                     side, LR_DEFAULTCOLOR));
    EXPECT_NE(icon, nullptr) << side;
    ICONINFO parts = {};
    // GetIconInfo creates copies of both bitmaps, which the caller must delete besides destroying
    // the icon itself.
    if (icon != nullptr && GetIconInfo(icon, &parts)) {
      BITMAP bitmap = {};
      GetObjectW(parts.hbmColor, sizeof bitmap, &bitmap);
      EXPECT_EQ(bitmap.bmWidth, side);
      DeleteObject(parts.hbmColor);
      DeleteObject(parts.hbmMask);
    }
    if (icon != nullptr) DestroyIcon(icon);
  }
  FreeLibrary(exe);
}

}  // namespace
