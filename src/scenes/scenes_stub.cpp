// Placeholder until the scenes land.
#include "scenes/song_select_scene.h"
#include "scenes/title_scene.h"

// Both scenes answer their own value on every call, so neither leads on, and the resets change
// nothing.
TitleSceneState titleSceneState;
SongSelectState songSelectState;
KeyPressState selectKeys;
void ResetTitleSceneState() {}
void ResetSongSelectState() {}
GameScene TitleScene() { return SceneTitle; }
GameScene SongSelectScene() { return SceneSelect; }
