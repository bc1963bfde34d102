// The song select's frames while the player's library has songs (scenes/library_wheel.h): held
// Up and Down turn the wheel ever faster, Left and Right jump to the previous or next pack row,
// Enter opens or closes a pack, and a library song's box lists every chart of it. Its values are
// gameState.select's.
#pragma once

#include "core/game_state.h"

// The start-up state, and no text kept from an earlier library.
void ResetLibrarySelect();
// On each entry to the select: the bests are asked again, as a play may have made one.
void ForgetChartBests();
// While the wheel rests on a library song its preview loops at `volume`; the wheel moving on,
// or the cursor leaving the song, releases it.
void UpdateLibrarySongPreview(int volume);
// The library song's preview, if one plays, stopped and released.
void StopLibrarySongPreview();
// The keys of a choosing or box frame, after the step under way of the wheel moved on.
void UpdateLibraryInput();
// Left of the wheel: the best records of a built-in song, a pack's name, a library song's charts.
void DrawLibraryRecords();
// The wheel's nine rows, and the cursor's row opaque at rest.
void DrawLibraryWheel();
// A library song's box: drawn, then Up and Down move through its charts, Left or Right close
// it and Enter confirms.
void DrawChartBox();
// While a scan runs: how far it got, at the screen's foot.
void DrawScanProgress();
// The kind of the cursor's row is a library song.
bool CursorOnLibrarySong();
// The choice of a confirmed box of a library song, as the play takes it.
SongSelection LibraryChoice();
