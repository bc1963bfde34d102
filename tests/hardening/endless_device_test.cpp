// Every file of the game a device that reads forever, or reads nothing: the game still plays
// through.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "damage_round.h"
#include "game_content.h"

namespace {

TEST(ContentThatNeverEnds, DevicesThatReadForeverOrNothing) {
  for (const char* device : {"/dev/urandom", "/dev/zero"}) {
    ExpectPlayThroughDamage(std::string("every file read from ") + device, [device](const std::string& load) {
      for (const ContentFile& f : ContentFiles()) {
        std::filesystem::remove(load + "/" + f.name);
        std::filesystem::create_symlink(device, load + "/" + f.name);
      }
    });
  }
}

}  // namespace
