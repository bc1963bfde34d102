/*
 * Chooses the keys for one frame from the scene the game is in. During a play the autoplay's keys
 * pass straight through; elsewhere single taps move the menus towards the next wanted song and
 * level. Leaving the play scene advances the list, so this must be asked every frame to notice
 * each play's start and end.
 */
#include "session_driver.h"

#include "autoplay.h"
#include "core/game_state.h"
#include "core/key_press.h"

namespace {
constexpr int kTitleAtRest = 320;

// A key counts when it goes down after a release, so a wanted key is held on even frames only.
void Tap(std::bitset<256>& keys, int frame, KeyBit key) {
  if (frame % 2 != 0) return;
  for (int k = 0; k < kGameKeyCount; ++k)
    if (key == (1u << k)) keys.set(static_cast<size_t>(keyScanCodes[k]));
}
}  // namespace

SessionDriver::SessionDriver(std::vector<PlayChoice> plays) : plays_(std::move(plays)) {
  ResetAutoplay();
}

bool SessionDriver::Finished() const {
  // The index already moves on at the result screen, so the scene check holds this back until the
  // song select returns.
  return next_ >= plays_.size() && gameState.currentScene == SceneSelect;
}

std::bitset<256> SessionDriver::KeysForFrame(int frame) {
  std::bitset<256> keys;
  if (gameState.currentScene == ScenePlay) {
    inPlay_ = true;
    const uint32_t bits = AutoplayKeys();
    for (int k = 0; k < kGameKeyCount; ++k)
      if (bits & (1u << k)) keys.set(static_cast<size_t>(keyScanCodes[k]));
    return keys;
  }
  // Clearing the flag makes the first frame outside a play count it once, however long the results
  // stay up.
  if (inPlay_) {
    inPlay_ = false;
    ++next_;
  }
  if (gameState.currentScene == SceneTitle) {
    if (gameState.title.titleSlide >= kTitleAtRest) Tap(keys, frame, KeyBitEnter);
  } else if (gameState.currentScene == SceneResult) {
    Tap(keys, frame, KeyBitEnter);
  } else if (gameState.currentScene == SceneSelect && next_ < plays_.size()) {
    const SongSelectState& s = gameState.select;
    const PlayChoice& want = plays_[next_];
    // Tapping waits until the wheel has stopped.
    if (s.selectState == SelectStepChoosing && s.wheelOffset == 0)
      Tap(keys, frame, s.cursorSong == want.song ? KeyBitEnter : KeyBitDown);
    else if (s.selectState == SelectStepLevelBox)
      Tap(keys, frame, s.chosenLevel == want.level ? KeyBitEnter : KeyBitDown);
  }
  return keys;
}
