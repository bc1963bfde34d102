// The title scene: two pictures slide in to rest at (320, 100); Enter then leads to the select.
// Its values are gameState.title.
#pragma once

#include "core/game_state.h"

void ResetTitleScene();
// Names the files of the title's first frame to the kit, to be opened ahead of their loads.
void PrepareTitleScene();
// One title frame; SceneSelect once Enter is held with the pictures at rest.
GameScene TitleScene();
