#include "menu_driver.h"

#include <utility>

#include "autoplay.h"
#include "core/game_keys.h"
#include "core/game_state.h"

namespace {

// A key counts when it goes down after a release, so a wanted key is held on even frames only.
uint32_t Tap(int frame, KeyBit key) { return frame % 2 == 0 ? uint32_t{key} : 0u; }

}  // namespace

MenuDriver::MenuDriver(std::vector<PlayChoice> plays) : plays_(std::move(plays)) {
  ResetAutoplay();
}

bool MenuDriver::Finished() const {
  return next_ >= plays_.size() && gameState.currentScene == SceneSelect;
}

uint32_t MenuDriver::KeysForFrame(int frame) {
  if (gameState.currentScene == ScenePlay) {
    inPlay_ = true;
    return AutoplayKeys();
  }
  if (inPlay_) {
    inPlay_ = false;
    ++next_;
  }
  // The title and the result ignore Enter until they are ready for it, so it is tapped all along.
  if (gameState.currentScene == SceneTitle || gameState.currentScene == SceneResult)
    return Tap(frame, KeyBitEnter);
  if (gameState.currentScene != SceneSelect || next_ >= plays_.size()) return 0;
  const SongSelectState& s = gameState.select;
  const PlayChoice& want = plays_[next_];
  if (s.selectState == SelectStepChoosing && s.wheelOffset == 0)
    return Tap(frame, s.cursorSong == want.song ? KeyBitEnter : KeyBitDown);
  if (s.selectState == SelectStepLevelBox)
    return Tap(frame, s.chosenLevel == want.level ? KeyBitEnter : KeyBitDown);
  return 0;
}
