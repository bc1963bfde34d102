// The song select scene: the wheel of titles, previews, best records and the level box; it hands
// the choice over to the play. Its values are gameState.select and gameState.selectKeys. While
// the player's library has songs, the wheel goes on with them (scenes/library_select.h); with
// none the scene is the built-in one, call for call.
#pragma once

#include "core/game_state.h"

void ResetSongSelectScene();
// One select frame; ScenePlay on the frame the choice is handed over.
GameScene SongSelectScene();
// Opens the select's pictures and the five previews ahead of its first visit, which loads them.
void PrepareSelectScene();
// Part of the hand-over: loads the chosen song's music for the play and releases the last play's;
// nothing while no song is chosen.
void LoadSongMusic();
// The best score and grade of both levels of the song under the cursor.
void DrawBestRecords();
