// Key press detection: each case is a list of updates, with the keys held during each, and the
// pressedBits expected after it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/headless_host.h"
#include "core/key_press.h"
#include "scan_codes.h"

namespace {

// One step of a case: held is the full set of keys down at that update, not a change from the last
// one, and expected is the whole of pressedBits, so a stray bit fails too.
struct Update {
  std::vector<int> held;
  uint32_t expected;
};

struct KeyCase {
  std::string name;
  std::vector<Update> updates;
};

// Most cases open with an empty update because a key already down at the first one gives no bit.
// The first case shows it: Up held twice gives 0 and 0, the release gives 0, and only the next
// press gives KeyBitUp.
const std::vector<KeyCase> kCases = {
    {"a key held at the first update waits for a release",
     {{{kUp}, 0}, {{kUp}, 0}, {{}, 0}, {{kUp}, KeyBitUp}}},
    {"holding a key gives one press, in the first frame",
     {{{}, 0}, {{kEnter}, KeyBitEnter}, {{kEnter}, 0}, {{kEnter}, 0}, {{kEnter}, 0}}},
    {"the update after a counted press clears the bit even when released",
     {{{}, 0}, {{kLeft}, KeyBitLeft}, {{}, 0}, {{kLeft}, KeyBitLeft}}},
    {"a release and press between two updates is not seen",
     {{{}, 0}, {{kDown}, KeyBitDown}, {{kDown}, 0}}},
    {"Up and W in the same frame set bits 0 and 4",
     {{{}, 0}, {{kUp, kW}, KeyBitUp | KeyBitW}}},
    {"every game key owns its bit",
     {{{}, 0},
      {{kUp, kDown, kLeft, kRight, kW, kS, kA, kD, kEnter},
       KeyBitUp | KeyBitDown | KeyBitLeft | KeyBitRight | KeyBitW | KeyBitS | KeyBitA | KeyBitD |
           KeyBitEnter}}},
    {"keypad arrows and keypad Enter set no bit",
     {{{}, 0}, {{kKeypadUp, kKeypadDown, kKeypadLeft, kKeypadRight, kKeypadEnter}, 0}}},
    {"a press that led out of a scene does not count on entering it again",
     {{{}, 0}, {{kEnter}, KeyBitEnter}, {{kEnter}, 0}, {{}, 0}, {{kEnter}, KeyBitEnter}}},
};

TEST(KeyPressTest, UpdatesFollowTheEdgeRules) {
  UseHeadlessHost();
  for (const KeyCase& c : kCases) {
    KeyPressState record;
    ClearKeyPressState(record);
    for (size_t i = 0; i < c.updates.size(); ++i) {
      // Keys stay down in the host until released, so without this the keys of the previous
      // update, or of the previous case, would add to this one's.
      ReleaseAllHeadlessKeys();
      for (int code : c.updates[i].held) SetHeadlessKey(code, true);
      UpdateKeyPressState(record);
      EXPECT_EQ(record.pressedBits, c.updates[i].expected) << c.name << ", update " << i;
    }
  }
}

TEST(KeyPressTest, ARecordThatIsNotUpdatedKeepsItsBits) {
  UseHeadlessHost();
  KeyPressState record;
  ClearKeyPressState(record);
  // Sees Enter up once; otherwise the press below would count as held from the start and set no
  // bit.
  UpdateKeyPressState(record);
  SetHeadlessKey(kEnter, true);
  UpdateKeyPressState(record);
  // Stops the test here if the bit is not set, since the checks below are about keeping and then
  // clearing it.
  ASSERT_EQ(record.pressedBits, KeyBitEnter);
  ReleaseAllHeadlessKeys();  // frames of another scene pass without updates
  EXPECT_EQ(record.pressedBits, KeyBitEnter);
  UpdateKeyPressState(record);
  EXPECT_EQ(record.pressedBits, 0u);
}

}  // namespace
