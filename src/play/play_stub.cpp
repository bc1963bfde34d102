// Placeholder until the play lands.
#include "play/chart.h"
#include "play/judgement.h"
#include "play/play_scene.h"

// Defines the play's globals, which only the two resets write; PlayScene goes straight to
// SceneResult without reading them.
ChartTable chartTable;
PlayState playState;
KeyPressState playKeys;
PlaySceneState playSceneState;
void ResetChartTable() { playState.playClock = -600; }
void ResetPlaySceneState() { playSceneState = {-1, -600, 120}; }
GameScene PlayScene() { return SceneResult; }
void LoadSongMusic() {}
