// The SDL host's scan-code table against the game's key table: a key the settings take is a key
// the host can press, and the host knows no key the game cannot name.
#include "platform/sdl/sdl_scan_codes.h"

#include <gtest/gtest.h>

#include <iterator>
#include <set>
#include <string>

#include "core/game_keys.h"

namespace {

TEST(SdlScanCodeTest, EveryKeyOfTheKeyTableHasAScanCodeAndBack) {
  std::set<int> sdlCodes;
  for (const KeyInfo& key : kKeyTable) {
    const int sdl = SdlScancodeOf(key.scanCode);
    EXPECT_NE(sdl, SDL_SCANCODE_UNKNOWN) << key.name;
    EXPECT_TRUE(sdlCodes.insert(sdl).second) << key.name << " shares its SDL scan code";
    // A letter's or a digit's key is SDL's of the same name.
    if (std::string(key.name).size() == 1) {
      EXPECT_STREQ(SDL_GetScancodeName(static_cast<SDL_Scancode>(sdl)), key.name);
    }
  }
  EXPECT_EQ(SdlScancodeOf(ScanCodeOfKeyName("UP")), SDL_SCANCODE_UP);
  EXPECT_EQ(SdlScancodeOf(ScanCodeOfKeyName("KP_UP")), SDL_SCANCODE_KP_8);
  EXPECT_EQ(SdlScancodeOf(ScanCodeOfKeyName("ENTER")), SDL_SCANCODE_RETURN);
  EXPECT_EQ(SdlScancodeOf(ScanCodeOfKeyName("KP_ENTER")), SDL_SCANCODE_KP_ENTER);
  EXPECT_EQ(SdlScancodeOf(ScanCodeOfKeyName("SPACEBAR")), SDL_SCANCODE_SPACE);

  std::set<int> directInputCodes;
  for (const ScanPair& pair : kScanTable) {
    EXPECT_NE(KeyNameOfScanCode(pair.directInput), nullptr)
        << pair.directInput << " (" << SDL_GetScancodeName(pair.sdl) << ") has no key name";
    EXPECT_TRUE(directInputCodes.insert(pair.directInput).second) << pair.directInput << " twice";
  }
  EXPECT_EQ(std::size(kScanTable), std::size(kKeyTable));
  EXPECT_EQ(SdlScancodeOf(0), SDL_SCANCODE_UNKNOWN);
  EXPECT_EQ(SdlScancodeOf(255), SDL_SCANCODE_UNKNOWN);
}

}  // namespace
