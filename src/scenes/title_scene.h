// The title scene: two pictures slide in to rest at (320, 100); Enter then leads to the select.
#pragma once

#include <cstdint>

#include "core/shared_state.h"

struct TitleSceneState {
  uint8_t titleLoaded;
  int32_t titleSlide;  // centre of the first picture; 0, 4, ... 320
  int32_t titleMusic;
  int32_t titleImage1;
  int32_t titleImage2;
};
extern TitleSceneState titleSceneState;

void ResetTitleSceneState();
GameScene TitleScene();
